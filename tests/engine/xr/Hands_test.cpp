/*
 * Checks tracked hands as input devices that exist beside the controllers. SimulatedXR adds,
 * poses, pinches and removes a hand by its side, and the tests read the outcome back through the
 * InputDevice handle that AddHand returned. A hand must be added before its setters work, and
 * removing it invalidates the handle for good, even if a new hand appears on the same side.
 */
#include <limits>

#include "tests/engine/xr/XRTest.h"

namespace tarn::test {
namespace {

using C = InputDeviceCharacteristics;

using XRHandsTest = XRTest;

TEST_F(XRHandsTest, TrackedHandsAreTheirOwnDevicesBesideTheControllers) {
    const InputDevice left = SimulatedXR::AddHand(HandSide::Left);
    const InputDevice right = SimulatedXR::AddHand(HandSide::Right);
    ASSERT_TRUE(left.IsValid());
    ASSERT_TRUE(right.IsValid());
    EXPECT_NE(left, rig.left);
    // Adding a side twice returns the existing hand instead of creating a second device.
    EXPECT_EQ(SimulatedXR::AddHand(HandSide::Left), left) << "one hand per side";

    // Hands and controllers share the Left and Right flags but not Controller or HandTracking. A
    // query for Left alone therefore finds both, controller first, while code that wants a held
    // controller has to ask for Controller too.
    const struct {
        C flags;
        std::vector<InputDevice> expected;
    } cases[] = {
        {C::HandTracking, {left, right}},
        {C::HandTracking | C::Left, {left}},
        {C::HandTracking | C::Right, {right}},
        {C::Controller, {rig.left, rig.right}},
        {C::Left | C::Controller | C::HeldInHand, {rig.left}},
        {C::Left, {rig.left, left}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithCharacteristics(c.flags), c.expected) << static_cast<uint32_t>(c.flags);

    // At its hand's node, behind the controller that connected first.
    std::vector<InputDevice> atLeft;
    InputDevices::GetDevicesAtXRNode(XRNode::LeftHand, atLeft);
    EXPECT_EQ(atLeft, (std::vector<InputDevice>{rig.left, left}));
    EXPECT_EQ(InputDevices::GetDeviceAtXRNode(XRNode::LeftHand), rig.left);

    // A hand has no motor to drive.
    HapticCapabilities caps;
    EXPECT_FALSE(left.TryGetHapticCapabilities(caps));
    EXPECT_FALSE(left.SendHapticImpulse(0, 1, 1));
}

TEST_F(XRHandsTest, LosingAHandDisconnectsItAndANewOneCanAppear) {
    std::vector<std::string> seen;
    InputDevices::DeviceConnected().Add([&](InputDevice d) { seen.push_back("connected " + d.Name()); });
    InputDevices::DeviceDisconnected().Add(
        [&](InputDevice d) { seen.push_back("disconnected " + d.Name()); });

    // Removing a hand that was never added returns false and raises no notice, which the expected
    // list at the end confirms.
    EXPECT_FALSE(SimulatedXR::RemoveHand(HandSide::Right));
    const InputDevice first = SimulatedXR::AddHand(HandSide::Right);
    // The pinch is set to 1 so that the zero read from the second hand shows that nothing was
    // inherited from the first.
    SimulatedXR::SetHandPinch(HandSide::Right, 1);
    EXPECT_TRUE(SimulatedXR::RemoveHand(HandSide::Right));
    EXPECT_FALSE(first.IsValid());
    EXPECT_FALSE(SimulatedXR::Hand(HandSide::Right).IsValid());
    EXPECT_FALSE(SimulatedXR::SetHandPinch(HandSide::Right, 1));

    const InputDevice second = SimulatedXR::AddHand(HandSide::Right);
    EXPECT_EQ(SimulatedXR::Hand(HandSide::Right), second);
    float pinch = -1;
    EXPECT_TRUE(second.TryGetFeatureValue(CommonUsages::pinchStrength, pinch));
    EXPECT_EQ(pinch, 0.0f) << "a new hand starts open";
    EXPECT_EQ(seen, (std::vector<std::string>{"connected Hand Tracking - Right",
                                              "disconnected Hand Tracking - Right",
                                              "connected Hand Tracking - Right"}));

    // Reset invalidates handles too, not just RemoveHand.
    SimulatedXR::Reset();
    EXPECT_FALSE(second.IsValid());
}

TEST_F(XRHandsTest, PinchIsClampedAndNonFiniteRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const InputDevice hand = SimulatedXR::AddHand(HandSide::Left);
    // All rows act on one hand, so their order matters: 0.25 is set last before NaN and infinity,
    // and both refused rows must read back that same 0.25. Finite values outside the range are
    // accepted and clamped, so 1.5 reads as 1 and -0.2 as 0.
    const struct {
        float set;
        bool accepted;
        float read;
    } cases[] = {
        {0.5f, true, 0.5f},   {1.0f, true, 1.0f},  {1.5f, true, 1.0f},  {-0.2f, true, 0.0f},
        {0.25f, true, 0.25f}, {nan, false, 0.25f}, {inf, false, 0.25f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SimulatedXR::SetHandPinch(HandSide::Left, c.set), c.accepted) << c.set;
        float pinch = -1;
        EXPECT_TRUE(hand.TryGetFeatureValue(CommonUsages::pinchStrength, pinch));
        EXPECT_EQ(pinch, c.read) << c.set;
    }
    // One line for NaN and one for infinity. Clamping is silent, otherwise 1.5 and -0.2 would
    // raise the count.
    EXPECT_EQ(log.Matching("Pinch strength").size(), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Pinch strength NaN refused: it must be finite."));
    // The controller on that hand is not touched.
    float pinch = -1;
    EXPECT_FALSE(rig.left.TryGetFeatureValue(CommonUsages::pinchStrength, pinch));
}

TEST_F(XRHandsTest, PoseAndFingerTipsReadBack) {
    const InputDevice hand = SimulatedXR::AddHand(HandSide::Right);
    // Only the right hand exists, so setting a pose or finger tips on the left returns false and
    // does not create a hand.
    EXPECT_FALSE(SimulatedXR::SetHandPose(HandSide::Left, Vector3(1), Quat::Identity()));
    EXPECT_FALSE(SimulatedXR::SetFingerTips(HandSide::Left, Vector3(1), Vector3(1)));

    const Quaternion turned = Quat::Euler(0, 90, 0);
    EXPECT_TRUE(SimulatedXR::SetHandPose(HandSide::Right, Vector3(0.2f, 1.1f, 0.3f), turned));
    EXPECT_TRUE(
        SimulatedXR::SetFingerTips(HandSide::Right, Vector3(0.25f, 1.1f, 0.4f), Vector3(0.2f, 1.05f, 0.38f)));
    Vector3 position, index, thumb;
    Quaternion rotation;
    // Starts false because the expected answer is true, so a read that wrote nothing would show.
    bool tracked = false;
    EXPECT_TRUE(hand.TryGetFeatureValue(CommonUsages::isTracked, tracked));
    EXPECT_TRUE(tracked);
    EXPECT_TRUE(hand.TryGetFeatureValue(CommonUsages::devicePosition, position));
    EXPECT_TRUE(hand.TryGetFeatureValue(CommonUsages::deviceRotation, rotation));
    EXPECT_TRUE(hand.TryGetFeatureValue(CommonUsages::indexTipPosition, index));
    EXPECT_TRUE(hand.TryGetFeatureValue(CommonUsages::thumbTipPosition, thumb));
    EXPECT_EQ(position, Vector3(0.2f, 1.1f, 0.3f));
    EXPECT_EQ(rotation, turned);
    EXPECT_EQ(index, Vector3(0.25f, 1.1f, 0.4f));
    EXPECT_EQ(thumb, Vector3(0.2f, 1.05f, 0.38f));
    Vector3 controller;
    // The right controller still sits at the origin, so posing the hand on that side leaves the
    // controller's pose alone.
    EXPECT_TRUE(rig.right.TryGetFeatureValue(CommonUsages::devicePosition, controller));
    EXPECT_EQ(controller, Vector3(0.0f));
}

}  // namespace
}  // namespace tarn::test
