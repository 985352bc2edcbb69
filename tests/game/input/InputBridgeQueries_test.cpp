/*
 * Checks what the bridge's query methods answer for a given state, with a simulated Quest rig
 * behind them. The binding and axis tests write the bridge's public fields by hand and query them
 * at once, with no frame step in between. The pose, velocity, name and haptics tests change the
 * simulated devices instead and expect the next call to see the change. The binding tables compare
 * the whole set of true answers, so a query that answers for a neighbouring field fails too.
 */
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/game/input/BridgeTest.h"

namespace tarn::test {
namespace {

using Tarn::ControllerBinding;
using Tarn::ControllerHand;
using Tarn::GrabbedControllerBinding;
using Tarn::InputAxis;
using B = ControllerBinding;
using G = GrabbedControllerBinding;
using Press = std::function<void(InputBridge&)>;

class InputBridgeQueriesTest : public BridgeTest {
protected:
    void SetUp() override {
        MakeRig(DeviceFamily::OculusQuest);
        // The queries read the fields as they stand; no refresh overwrites them here.
        bridge = MakeBridgeWithSource(InputSourceKind::None);
    }
    // Puts the fields written by the two binding tables back at rest, since one bridge serves a
    // whole table. A new row that writes some other field needs that field added here, or its
    // value leaks into the rows after it.
    void Clear() {
        InputBridge& b = *bridge;
        b.LeftGrip = b.RightGrip = b.LeftTrigger = b.RightTrigger = 0;
        for (bool* f : {&b.LeftGripDown,    &b.RightGripDown,       &b.LeftTriggerDown, &b.RightTriggerDown,
                        &b.LeftTriggerUp,   &b.RightTriggerUp,      &b.LeftThumbstick,  &b.LeftThumbstickDown,
                        &b.RightThumbstick, &b.RightThumbstickDown, &b.AButton,         &b.AButtonDown,
                        &b.BButton,         &b.BButtonDown,         &b.XButton,         &b.XButtonDown,
                        &b.YButton,         &b.YButtonDown,         &b.StartButton,     &b.StartButtonDown,
                        &b.BackButton,      &b.BackButtonDown})
            *f = false;
    }
    // Collects the bindings that hold right now by asking about the numbers 0 to 24 in turn. A
    // binding numbered above 24 is not asked about: it could be wrongly true without failing a
    // row, and a row that expects it would fail until the bound is raised.
    std::set<B> TrueBindings() const {
        std::set<B> out;
        for (int i = 0; i <= 24; ++i)
            if (bridge->GetControllerBindingValue(static_cast<B>(i))) out.insert(static_cast<B>(i));
        return out;
    }
    InputBridge* bridge = nullptr;
};

TEST_F(InputBridgeQueriesTest, EachBindingReadsItsOwnField) {
    // The analog rows pin the limit: 0.2 is not enough and 0.201 is, so the held bindings need a
    // value strictly above 0.2. That differs from the Down flags, which the state tests expect to
    // rise at exactly 0.2.
    const struct {
        const char* name;
        Press press;
        std::set<B> expected;
    } cases[] = {
        {"nothing", [](InputBridge&) {}, {}},
        {"A", [](InputBridge& b) { b.AButton = true; }, {B::AButton}},
        {"A down", [](InputBridge& b) { b.AButtonDown = true; }, {B::AButtonDown}},
        {"B", [](InputBridge& b) { b.BButton = true; }, {B::BButton}},
        {"B down", [](InputBridge& b) { b.BButtonDown = true; }, {B::BButtonDown}},
        {"X", [](InputBridge& b) { b.XButton = true; }, {B::XButton}},
        {"X down", [](InputBridge& b) { b.XButtonDown = true; }, {B::XButtonDown}},
        {"Y", [](InputBridge& b) { b.YButton = true; }, {B::YButton}},
        {"Y down", [](InputBridge& b) { b.YButtonDown = true; }, {B::YButtonDown}},
        {"left trigger 0.2", [](InputBridge& b) { b.LeftTrigger = 0.2f; }, {}},
        {"left trigger 0.201", [](InputBridge& b) { b.LeftTrigger = 0.201f; }, {B::LeftTrigger}},
        {"left trigger down", [](InputBridge& b) { b.LeftTriggerDown = true; }, {B::LeftTriggerDown}},
        {"left grip 0.2", [](InputBridge& b) { b.LeftGrip = 0.2f; }, {}},
        {"left grip 0.201", [](InputBridge& b) { b.LeftGrip = 0.201f; }, {B::LeftGrip}},
        {"left grip down", [](InputBridge& b) { b.LeftGripDown = true; }, {B::LeftGripDown}},
        {"left click", [](InputBridge& b) { b.LeftThumbstick = true; }, {B::LeftThumbstick}},
        {"left click down", [](InputBridge& b) { b.LeftThumbstickDown = true; }, {B::LeftThumbstickDown}},
        {"right trigger 0.2", [](InputBridge& b) { b.RightTrigger = 0.2f; }, {}},
        {"right trigger 1", [](InputBridge& b) { b.RightTrigger = 1.0f; }, {B::RightTrigger}},
        {"right trigger down", [](InputBridge& b) { b.RightTriggerDown = true; }, {B::RightTriggerDown}},
        {"right grip 0.5", [](InputBridge& b) { b.RightGrip = 0.5f; }, {B::RightGrip}},
        {"right grip down", [](InputBridge& b) { b.RightGripDown = true; }, {B::RightGripDown}},
        {"right click", [](InputBridge& b) { b.RightThumbstick = true; }, {B::RightThumbstick}},
        {"right click down", [](InputBridge& b) { b.RightThumbstickDown = true; }, {B::RightThumbstickDown}},
        {"start", [](InputBridge& b) { b.StartButton = true; }, {B::StartButton}},
        {"start down", [](InputBridge& b) { b.StartButtonDown = true; }, {B::StartButtonDown}},
        {"back", [](InputBridge& b) { b.BackButton = true; }, {B::BackButton}},
        {"back down", [](InputBridge& b) { b.BackButtonDown = true; }, {B::BackButtonDown}},
        {"release edges are no binding",
         [](InputBridge& b) { b.LeftTriggerUp = b.RightTriggerUp = true; },
         {}},
    };
    for (const auto& c : cases) {
        // Without this, the "A down" row would still report AButton from the row before it.
        Clear();
        c.press(*bridge);
        EXPECT_EQ(TrueBindings(), c.expected) << c.name;
    }
}

// Asks for a button by its role on one hand. Button1 and Button2 are X and Y on the left, A and B
// on the right. Trigger and grip come from the named hand's own fields, where 0.2 again does not
// count as held and 0.3 does for the trigger.
TEST_F(InputBridgeQueriesTest, GrabbedBindingsFollowTheHoldingHand) {
    const struct {
        const char* name;
        Press press;
        std::set<G> left, right;  // true bindings per hand
    } cases[] = {
        {"X", [](InputBridge& b) { b.XButton = true; }, {G::Button1}, {}},
        {"X down", [](InputBridge& b) { b.XButtonDown = true; }, {G::Button1Down}, {}},
        {"Y", [](InputBridge& b) { b.YButton = true; }, {G::Button2}, {}},
        {"Y down", [](InputBridge& b) { b.YButtonDown = true; }, {G::Button2Down}, {}},
        {"A", [](InputBridge& b) { b.AButton = true; }, {}, {G::Button1}},
        {"A down", [](InputBridge& b) { b.AButtonDown = true; }, {}, {G::Button1Down}},
        {"B", [](InputBridge& b) { b.BButton = true; }, {}, {G::Button2}},
        {"B down", [](InputBridge& b) { b.BButtonDown = true; }, {}, {G::Button2Down}},
        {"left trigger 0.2", [](InputBridge& b) { b.LeftTrigger = 0.2f; }, {}, {}},
        {"left trigger 0.3", [](InputBridge& b) { b.LeftTrigger = 0.3f; }, {G::Trigger}, {}},
        {"left trigger down", [](InputBridge& b) { b.LeftTriggerDown = true; }, {G::TriggerDown}, {}},
        {"right trigger 0.3", [](InputBridge& b) { b.RightTrigger = 0.3f; }, {}, {G::Trigger}},
        {"right trigger down", [](InputBridge& b) { b.RightTriggerDown = true; }, {}, {G::TriggerDown}},
        {"left grip 0.9", [](InputBridge& b) { b.LeftGrip = 0.9f; }, {G::Grip}, {}},
        {"left grip down", [](InputBridge& b) { b.LeftGripDown = true; }, {G::GripDown}, {}},
        {"right grip 0.2", [](InputBridge& b) { b.RightGrip = 0.2f; }, {}, {}},
        {"right grip 0.9", [](InputBridge& b) { b.RightGrip = 0.9f; }, {}, {G::Grip}},
        {"right grip down", [](InputBridge& b) { b.RightGripDown = true; }, {}, {G::GripDown}},
    };
    // Goes through the numbers 0 to 8 for one hand, so a grabbed binding numbered above 8 needs a
    // higher bound.
    auto trueFor = [this](ControllerHand hand) {
        std::set<G> out;
        for (int i = 0; i <= 8; ++i)
            if (bridge->GetGrabbedControllerBinding(static_cast<G>(i), hand)) out.insert(static_cast<G>(i));
        return out;
    };
    for (const auto& c : cases) {
        Clear();
        c.press(*bridge);
        // Both hands are asked after each press: with X held, the left must give Button1 and the
        // right nothing, which catches a query that ignores its hand argument.
        EXPECT_EQ(trueFor(ControllerHand::Left), c.left) << c.name;
        EXPECT_EQ(trueFor(ControllerHand::Right), c.right) << c.name;
    }
    // No hand, no button, even with everything held.
    for (const auto& c : cases) c.press(*bridge);
    // The presses above add up because Clear is not called between them. The 0.2 rows stand before
    // the higher ones, so the triggers end at 0.3 and the grips at 0.9, and every binding in the
    // table holds for its hand. An empty answer therefore comes from the hand argument and not
    // from idle input.
    EXPECT_TRUE(trueFor(ControllerHand::None).empty());
}

// The four axes get eight different numbers, so a swapped hand, a pad taken for a stick or
// exchanged components all show up. None and the cast number 99 both give a zero vector instead of
// failing.
TEST_F(InputBridgeQueriesTest, AxisQueries) {
    bridge->LeftThumbstickAxis = {0.1f, 0.2f};
    bridge->LeftTouchPadAxis = {0.3f, 0.4f};
    bridge->RightThumbstickAxis = {0.5f, 0.6f};
    bridge->RightTouchPadAxis = {0.7f, 0.8f};
    const struct {
        InputAxis axis;
        Vector2 expected;
    } cases[] = {
        {InputAxis::None, {0.0f, 0.0f}},
        {InputAxis::LeftThumbStickAxis, {0.1f, 0.2f}},
        {InputAxis::LeftTouchPadAxis, {0.3f, 0.4f}},
        {InputAxis::RightThumbStickAxis, {0.5f, 0.6f}},
        {InputAxis::RightTouchPadAxis, {0.7f, 0.8f}},
        {static_cast<InputAxis>(99), {0.0f, 0.0f}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bridge->GetInputAxisValue(c.axis), c.expected) << static_cast<int>(c.axis);
}

TEST_F(InputBridgeQueriesTest, PoseAndVelocityQueriesReadTheDevicesAfresh) {
    SimulatedXR::SetPose(rig.left, {-0.2f, 1.0f, 0.3f}, Quat::Euler(0, 30, 0));
    SimulatedXR::SetPose(rig.right, {0.2f, 1.1f, 0.3f}, Quat::Euler(10, 0, 0));
    SimulatedXR::SetPose(rig.head, {0.0f, 1.7f, 0.0f}, Quat::Euler(0, 90, 0));
    SimulatedXR::SetVelocity(rig.left, {1, 0, 0}, {0, 1, 0});
    SimulatedXR::SetVelocity(rig.right, {0, 0, 2}, {3, 0, 0});
    const struct {
        ControllerHand hand;
        Vector3 position;
        Quaternion rotation;
        Vector3 velocity, angular;
    } cases[] = {
        {ControllerHand::Left, {-0.2f, 1.0f, 0.3f}, Quat::Euler(0, 30, 0), {1, 0, 0}, {0, 1, 0}},
        {ControllerHand::Right, {0.2f, 1.1f, 0.3f}, Quat::Euler(10, 0, 0), {0, 0, 2}, {3, 0, 0}},
        // No hand: velocities come from the right controller, poses are neutral.
        {ControllerHand::None, {0, 0, 0}, Quat::Identity(), {0, 0, 2}, {3, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bridge->GetControllerLocalPosition(c.hand), c.position) << static_cast<int>(c.hand);
        EXPECT_EQ(bridge->GetControllerLocalRotation(c.hand), c.rotation) << static_cast<int>(c.hand);
        EXPECT_EQ(bridge->GetControllerVelocity(c.hand), c.velocity) << static_cast<int>(c.hand);
        EXPECT_EQ(bridge->GetControllerAngularVelocity(c.hand), c.angular) << static_cast<int>(c.hand);
    }
    EXPECT_EQ(bridge->GetHMDLocalPosition(), Vector3(0.0f, 1.7f, 0.0f));
    EXPECT_EQ(bridge->GetHMDLocalRotation(), Quat::Euler(0, 90, 0));
    // No step runs between moving the head and asking again, so an answer kept from the earlier
    // call would still be 1.7 high and fail.
    SimulatedXR::SetPose(rig.head, {0.5f, 1.6f, 0.0f}, Quat::Identity());
    EXPECT_EQ(bridge->GetHMDLocalPosition(), Vector3(0.5f, 1.6f, 0.0f));
}

TEST_F(InputBridgeQueriesTest, MissingPoseFeaturesGiveAValidNeutralPose) {
    // The devices stay connected and only lose these features, which is a different situation from
    // the one after Reset below, where there is no device to ask.
    for (InputDevice d : {rig.head, rig.left, rig.right}) {
        SimulatedXR::RemoveFeature(d, U::deviceRotation.name);
        SimulatedXR::RemoveFeature(d, U::devicePosition.name);
        SimulatedXR::RemoveFeature(d, U::deviceVelocity.name);
    }
    // The head as well as the hands: the all-zero value is no rotation and would break the transform.
    EXPECT_EQ(bridge->GetHMDLocalRotation(), Quat::Identity());
    EXPECT_EQ(bridge->GetControllerLocalRotation(ControllerHand::Left), Quat::Identity());
    EXPECT_EQ(bridge->GetHMDLocalPosition(), Vector3(0.0f));
    EXPECT_EQ(bridge->GetControllerVelocity(ControllerHand::Right), Vector3(0.0f));

    // Reset leaves the simulation without the rig: the headset lookup then gives an invalid
    // device, and the pose queries must still answer with the same neutral values.
    SimulatedXR::Reset();
    EXPECT_EQ(bridge->GetHMDLocalRotation(), Quat::Identity());
    EXPECT_EQ(bridge->GetControllerLocalPosition(ControllerHand::Right), Vector3(0.0f));
    EXPECT_FALSE(bridge->GetHMD().IsValid());
    EXPECT_EQ(bridge->GetHMDName(), "");

    Transform& head = Make("Head")->transform();
    head.SetLocalRotation(bridge->GetHMDLocalRotation());
    EXPECT_EQ(head.Forward(), Vector3(0, 0, 1));
}

TEST_F(InputBridgeQueriesTest, DeviceLookupsAndNames) {
    EXPECT_EQ(bridge->GetHMD(), rig.head);
    EXPECT_EQ(bridge->GetLeftController(), rig.left);
    EXPECT_EQ(bridge->GetRightController(), rig.right);
    EXPECT_EQ(bridge->GetHMDName(), "Oculus Quest");
    // The right controller's name wins when both are connected; the left one's is given only while
    // the right is away.
    const struct {
        bool left, right;
        std::string name;
    } cases[] = {
        {true, true, "Oculus Touch Controller - Right"},
        {true, false, "Oculus Touch Controller - Left"},
        {false, true, "Oculus Touch Controller - Right"},
        {false, false, ""},
    };
    for (const auto& c : cases) {
        c.left ? SimulatedXR::Connect(rig.left) : SimulatedXR::Disconnect(rig.left);
        c.right ? SimulatedXR::Connect(rig.right) : SimulatedXR::Disconnect(rig.right);
        EXPECT_EQ(bridge->GetControllerName(), c.name) << c.left << c.right;
    }
}

TEST_F(InputBridgeQueriesTest, HapticsReachEveryImpulseDeviceOfTheHand) {
    // A second left-hand device (a tracker strapped to the wrist) and one that cannot pulse.
    SimulatedDeviceSetup tracker;
    tracker.name = "Wrist Tracker";
    tracker.characteristics = InputDeviceCharacteristics::Left | InputDeviceCharacteristics::TrackedDevice;
    tracker.haptics = {1, true, false};
    SimulatedXR::AddDevice(tracker);
    // Copies the tracker, so the mute one shares its left-hand characteristics and differs only in
    // name and haptics. Its absence from the results is then down to its haptics.
    SimulatedDeviceSetup mute = tracker;
    mute.name = "Mute Tracker";
    mute.haptics = {1, false, true};
    SimulatedXR::AddDevice(mute);

    const struct {
        ControllerHand hand;
        // The list is compared in order, so the controller's pulse has to be recorded before the
        // tracker's. None pulses the left-hand devices, whereas the velocity queries fall back to
        // the right controller for None.
        std::vector<std::string> pulsed;
    } cases[] = {
        {ControllerHand::Left, {"Oculus Touch Controller - Left", "Wrist Tracker"}},
        {ControllerHand::None, {"Oculus Touch Controller - Left", "Wrist Tracker"}},
        {ControllerHand::Right, {"Oculus Touch Controller - Right"}},
    };
    for (const auto& c : cases) {
        SimulatedXR::ClearHaptics();
        bridge->VibrateController(320.0f, 0.7f, 0.25f, c.hand);
        std::vector<std::string> pulsed;
        for (const HapticRecord& h : SimulatedXR::Haptics()) {
            pulsed.push_back(h.deviceName);
            EXPECT_EQ(h.channel, 0u);
            EXPECT_FLOAT_EQ(h.amplitude, 0.7f);
            EXPECT_FLOAT_EQ(h.duration, 0.25f);
        }
        EXPECT_EQ(pulsed, c.pulsed) << static_cast<int>(c.hand);
    }
}

TEST_F(InputBridgeQueriesTest, HapticsBySource) {
    // Pulses also go out for sources that don't read the devices: None and SteamVR still vibrate,
    // while OVRInput and WebXR send nothing through the simulated XR layer.
    const struct {
        InputSourceKind source;
        bool pulses;
    } cases[] = {
        {InputSourceKind::XRInput, true},   {InputSourceKind::ActionInput, true},
        {InputSourceKind::SteamVR, true},   {InputSourceKind::None, true},
        {InputSourceKind::OVRInput, false}, {InputSourceKind::WebXR, false},
    };
    for (const auto& c : cases) {
        SimulatedXR::ClearHaptics();
        // The source is taken at the time of the call, so changing the field is enough and no step
        // is needed.
        bridge->InputSource = c.source;
        bridge->VibrateController(0, 1, 0.1f, ControllerHand::Right);
        EXPECT_EQ(SimulatedXR::Haptics().size(), c.pulses ? 1u : 0u) << static_cast<int>(c.source);
    }
    // None is a source that pulses in the table, so the silence below is due to the missing
    // controller and not to the source.
    bridge->InputSource = InputSourceKind::None;
    SimulatedXR::Disconnect(rig.right);
    SimulatedXR::ClearHaptics();
    // Emptied after the disconnect, so that a line logged by that step isn't blamed on the vibrate
    // call.
    log.Clear();
    bridge->VibrateController(0, 1, 0.1f, ControllerHand::Right);  // no device: nothing, silently
    EXPECT_TRUE(SimulatedXR::Haptics().empty());
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace tarn::test
