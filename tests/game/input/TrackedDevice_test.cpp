/*
 * Steps a world with simulated XR devices and checks when TrackedDevice writes a device's pose to
 * its object, and in which space. The fixture puts trackers under a displaced, turned rig root at
 * (9, 9, 9), a position the tests give to no device, so an object nobody wrote to can be told from
 * a tracked one. PoseProbe reads the tracked object and then gives the device a new position, so
 * each number it records shows which write produced it. The other tests cover missing, lost and
 * late devices, disabling and copying.
 */
#include <cmath>
#include <vector>

#include "game/input/TrackedDevice.h"
#include "tests/game/input/BridgeTest.h"

namespace tarn::test {

// Runs after TrackedDevice in every call: sees what the tracker just wrote, then moves the device so
// that the next write shows up.
class PoseProbe : public Behaviour {
public:
    // Must be set before the first step, since both recording callbacks dereference it without a
    // check.
    Ref<Transform> tracked;
    InputDevice device;
    // One entry per callback: a frame adds one to seenInFrame but one for each physics step to
    // seenInStep.
    std::vector<Vector3> seenInStep, seenInFrame;
    Vector3 nextInStep{0.0f}, nextInFrame{0.0f}, nextLate{0.0f};

    void FixedUpdate() override {
        // Read before SetPose, so the entry shows the pose in force before this step's change.
        seenInStep.push_back(tracked->LocalPosition());
        SimulatedXR::SetPose(device, nextInStep, Quat::Identity());
    }
    void Update() override {
        seenInFrame.push_back(tracked->LocalPosition());
        SimulatedXR::SetPose(device, nextInFrame, Quat::Identity());
    }
    // Set after Update, so only a write later in the same frame can bring this value to the
    // object.
    void LateUpdate() override { SimulatedXR::SetPose(device, nextLate, Quat::Identity()); }
};
TARN_REGISTER_COMPONENT_ORDER(PoseProbe, 10);

namespace {

using Tarn::TrackedDevice;
using Tarn::TrackedDeviceKind;

class TrackedDeviceTest : public BridgeTest {
protected:
    void SetUp() override {
        MakeBridge([](InputBridge& b) { b.CheckFixedDeltaTime = false; });
        Time::SetFixedDeltaTime(0.005f);  // two or three physics steps in every frame
        rigRoot = &Make("Rig")->transform();
        // With the root away from the origin and turned, a pose written in world space would show
        // up as a different local pose.
        rigRoot->SetPosition({5, 0, 0});
        rigRoot->SetRotation(Quat::Euler(0, 90, 0));
    }
    TrackedDevice* Track(TrackedDeviceKind kind, const char* name = "Tracked") {
        world->BeginBuild(world->ActiveScene());
        GameObject* g = Make(name, rigRoot);
        g->transform().SetLocalPosition({9, 9, 9});
        TrackedDevice* t = g->AddComponent<TrackedDevice>();
        t->Device = kind;
        world->EndBuild();
        return t;
    }
    Transform* rigRoot = nullptr;
};

TEST_F(TrackedDeviceTest, EachKindFollowsItsDeviceInLocalSpace) {
    MakeRig();
    SimulatedXR::SetPose(rig.head, {0, 1.7f, 0}, Quat::Euler(0, 45, 0));
    SimulatedXR::SetPose(rig.left, {-0.3f, 1.2f, 0.4f}, Quat::Euler(20, 0, 0));
    SimulatedXR::SetPose(rig.right, {0.3f, 1.1f, 0.5f}, Quat::Euler(0, 0, 30));
    const struct {
        TrackedDeviceKind kind;
        Vector3 position;
        Quaternion rotation;
    } cases[] = {
        {TrackedDeviceKind::HMD, {0, 1.7f, 0}, Quat::Euler(0, 45, 0)},
        {TrackedDeviceKind::LeftController, {-0.3f, 1.2f, 0.4f}, Quat::Euler(20, 0, 0)},
        {TrackedDeviceKind::RightController, {0.3f, 1.1f, 0.5f}, Quat::Euler(0, 0, 30)},
    };
    std::vector<TrackedDevice*> trackers;
    for (const auto& c : cases) trackers.push_back(Track(c.kind));
    Step();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Transform& t = trackers[i]->transform();
        EXPECT_EQ(t.LocalPosition(), cases[i].position) << i;
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(t.LocalRotation(), cases[i].rotation)), 1.0f, 1e-6f) << i;
        EXPECT_EQ(t.Parent(), rigRoot);  // the parent stands for the tracking space
    }
}

TEST_F(TrackedDeviceTest, WithoutItsDeviceTheObjectKeepsTheScenePose) {
    SimulatedXR::AddDevice(SimulatedXR::ControllerSetup(DeviceFamily::OculusQuest, true));
    TrackedDevice* head = Track(TrackedDeviceKind::HMD);
    TrackedDevice* right = Track(TrackedDeviceKind::RightController);
    // A kind outside the three the other tests use must leave the object alone as well.
    TrackedDevice* unknown = Track(static_cast<TrackedDeviceKind>(7));
    Step(5);
    for (TrackedDevice* t : {head, right, unknown})
        EXPECT_EQ(t->transform().LocalPosition(), Vector3(9, 9, 9));

    // Connected later: taken up by the next frame's lookup.
    const InputDevice headset = SimulatedXR::AddDevice(SimulatedXR::HeadSetup(DeviceFamily::OculusQuest));
    SimulatedXR::SetPose(headset, {0, 1.5f, 0}, Quat::Identity());
    Step();
    EXPECT_EQ(head->transform().LocalPosition(), Vector3(0, 1.5f, 0));
}

// The device's x tells the writes apart: 1 is set before the frame, 2 in a physics step, 3 in
// Update, 4 in LateUpdate. A first frame that ends at 4 must have been written after LateUpdate,
// and the 2 seen in Update comes from the last physics step.
TEST_F(TrackedDeviceTest, PoseIsWrittenInTheFrameEveryPhysicsStepAndBeforeRendering) {
    MakeRig();
    TrackedDevice* head = Track(TrackedDeviceKind::HMD);
    PoseProbe* probe = Make("Probe")->AddComponent<PoseProbe>();
    probe->tracked = &head->transform();
    probe->device = rig.head;
    SimulatedXR::SetPose(rig.head, {1, 0, 0}, Quat::Identity());
    probe->nextInStep = {2, 0, 0};
    probe->nextInFrame = {3, 0, 0};
    probe->nextLate = {4, 0, 0};
    Step();
    // First frame: the handle is still unset during the physics steps.
    ASSERT_GE(probe->seenInStep.size(), 2u);
    EXPECT_EQ(probe->seenInStep[0], Vector3(9, 9, 9));
    EXPECT_EQ(probe->seenInStep[1], Vector3(9, 9, 9));
    EXPECT_EQ(probe->seenInFrame.back(), Vector3(2, 0, 0));          // the frame's own write
    EXPECT_EQ(head->transform().LocalPosition(), Vector3(4, 0, 0));  // written again before rendering

    // Without clearing, entries 0 and 1 would still be those of the first frame.
    probe->seenInStep.clear();
    // LateUpdate left the device at 4. Back at 1, the first step must write 1, the probe then sets
    // 2, and the second step must write that 2.
    SimulatedXR::SetPose(rig.head, {1, 0, 0}, Quat::Identity());
    Step();
    ASSERT_GE(probe->seenInStep.size(), 2u);
    EXPECT_EQ(probe->seenInStep[0], Vector3(1, 0, 0));  // each step writes the latest pose
    EXPECT_EQ(probe->seenInStep[1], Vector3(2, 0, 0));
    EXPECT_EQ(head->transform().LocalPosition(), Vector3(4, 0, 0));
}

// The device's pose never changes after the first frames, so a tracker that wrote only on a change
// would leave the moved object where the code put it.
TEST_F(TrackedDeviceTest, APoseMovedByCodeIsPutBackWhileTheDeviceStaysStill) {
    MakeRig();
    TrackedDevice* hand = Track(TrackedDeviceKind::LeftController);
    SimulatedXR::SetPose(rig.left, {-0.2f, 1, 0.3f}, Quat::Euler(0, 30, 0));
    Step(2);
    Transform& t = hand->transform();
    // The first pass disturbs only the position, the second only the rotation; both are checked
    // each time.
    for (const bool rotate : {false, true}) {
        if (rotate)
            t.SetLocalRotation(Quat::Euler(10, 0, 0));
        else
            t.SetLocalPosition({5, 5, 5});
        Step();
        EXPECT_EQ(t.LocalPosition(), Vector3(-0.2f, 1, 0.3f)) << rotate;
        EXPECT_LT(Quat::Angle(t.LocalRotation(), Quat::Euler(0, 30, 0)), 1e-3f) << rotate;
    }
}

TEST_F(TrackedDeviceTest, DisablingStopsEveryWriteAndEnablingRegistersOnce) {
    MakeRig();
    TrackedDevice* hand = Track(TrackedDeviceKind::LeftController);
    Step();
    // Taken while the tracker is enabled. Later counts are compared with this one, so handlers
    // registered by others don't matter.
    const size_t handlers = Application::OnBeforeRender().Count();
    for (int cycle = 0; cycle < 3; ++cycle) {
        hand->SetEnabled(false);
        // Each cycle uses a new z (1, 2, 3), so the value left from the cycle before can't be
        // mistaken for a fresh write.
        SimulatedXR::SetPose(rig.left, {0, 0, float(cycle + 1)}, Quat::Identity());
        Step();
        EXPECT_NE(hand->transform().LocalPosition(), Vector3(0, 0, float(cycle + 1)));
        EXPECT_EQ(Application::OnBeforeRender().Count(), handlers - 1);
        hand->SetEnabled(true);
        // Checked before any step: enabling itself must register, and a second registration would
        // give handlers + 1.
        EXPECT_EQ(Application::OnBeforeRender().Count(), handlers);
        Step();
        EXPECT_EQ(hand->transform().LocalPosition(), Vector3(0, 0, float(cycle + 1)));
    }
}

TEST_F(TrackedDeviceTest, ALostDeviceFreezesTheObjectUntilItComesBack) {
    MakeRig();
    TrackedDevice* hand = Track(TrackedDeviceKind::RightController);
    SimulatedXR::SetPose(rig.right, {0.1f, 1, 0}, Quat::Identity());
    Step();
    SimulatedXR::Disconnect(rig.right);
    // Moved while disconnected: the object must stay at 0.1 for three frames and take up 0.2 only
    // after Connect.
    SimulatedXR::SetPose(rig.right, {0.2f, 1, 0}, Quat::Identity());
    Step(3);
    EXPECT_EQ(hand->transform().LocalPosition(), Vector3(0.1f, 1, 0));
    SimulatedXR::Connect(rig.right);
    Step();
    EXPECT_EQ(hand->transform().LocalPosition(), Vector3(0.2f, 1, 0));
}

TEST_F(TrackedDeviceTest, ACopyLooksItsDeviceUpAgain) {
    MakeRig();
    TrackedDevice* head = Track(TrackedDeviceKind::LeftController);
    Step();
    // Copied after the original has run a frame with its device. The copy starts at (7, 7, 7), so
    // reaching (0, 2, 0) shows that it follows the device itself.
    TrackedDevice* copy = Instantiate(*head, Vector3(7, 7, 7), Quat::Identity(), rigRoot);
    EXPECT_EQ(copy->Device, TrackedDeviceKind::LeftController);
    SimulatedXR::SetPose(rig.left, {0, 2, 0}, Quat::Identity());
    Step();
    EXPECT_EQ(copy->transform().LocalPosition(), Vector3(0, 2, 0));
}

}  // namespace
}  // namespace tarn::test
