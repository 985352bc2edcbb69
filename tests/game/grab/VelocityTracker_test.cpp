/*
 * Feeds a velocity tracker controller motion with known speeds and checks the velocities and
 * running averages it reports. SetUp builds a tracking space with the right controller's anchor
 * under it and puts the tracker on that anchor in per-frame mode; device-mode tests switch it over
 * and supply the velocity the device claims. Pose() changes the simulated controller alone, and
 * the tracker sees it at the next world step, so each Move() yields one sample.
 */
#include <vector>

#include "game/grab/VelocityTracker.h"
#include "game/input/TrackedDevice.h"
#include "tests/support/GrabTest.h"

namespace tarn::test {
namespace {

using Tarn::ControllerHand;
using Tarn::VelocityTracker;
using Tarn::VelocityTrackingType;

// One physics step per frame, so each frame's pose is one sample.
constexpr float kStep = 0.02f;

class VelocityTrackerTest : public GrabTest {
protected:
    void SetUp() override {
        Time::SetFixedDeltaTime(kStep);
        space = Make("TrackingSpace");
        GameObject* anchor = Make("RightControllerAnchor", &space->transform());
        anchor->AddComponent<Tarn::TrackedDevice>()->Device = Tarn::TrackedDeviceKind::RightController;
        tracker = anchor->AddComponent<VelocityTracker>();
        tracker->trackingType = VelocityTrackingType::PerFrame;
        Pose(Vector3(0.0f, 1.0f, 0.0f));
        world->Step(kStep);
    }
    void Pose(const Vector3& p, float yaw = 0.0f) {
        position = p;
        SimulatedXR::SetPose(rig.right, p, Quat::Euler(0.0f, yaw, 0.0f));
    }
    // A new tracker on the same anchor; it starts with the next frame.
    void FreshTracker(float count) {
        GameObject& anchor = tracker->gameObject();
        // Replacing the component is what empties the history; lowering the count on a live
        // tracker does not.
        DestroyImmediate(tracker);
        tracker = anchor.AddComponent<VelocityTracker>();
        tracker->trackingType = VelocityTrackingType::PerFrame;
        tracker->AverageVelocityCount = count;
    }
    // Moves the controller by `speed` m/s along x for one physics step.
    void Move(float speed) {
        Pose(position + Vector3(speed * kStep, 0.0f, 0.0f));
        world->Step(kStep);
    }

    GameObject* space = nullptr;
    VelocityTracker* tracker = nullptr;
    Vector3 position{0.0f};
};

TEST_F(VelocityTrackerTest, ASteadyHandAveragesToItsSpeed) {
    for (int i = 0; i < 10; ++i) Move(2.0f);
    const Vector3 v = tracker->GetAveragedVelocity();
    EXPECT_NEAR(v.x, 2.0f, 1e-3f);
    EXPECT_NEAR(v.y, 0.0f, 1e-4f);
    EXPECT_NEAR(Vec3::Magnitude(tracker->GetVelocity()), 2.0f, 1e-3f);
}

TEST_F(VelocityTrackerTest, HistoryKeepsTheWholeNumberOfEntriesBelowTheCount) {
    const struct {
        // The fraction is dropped: 3 keeps 4, 5, 6 (average 5), 2.5 keeps 5 and 6 (5.5), 1 keeps
        // 6, and 0.5 keeps nothing, which averages to 0.
        float count;
        float expectedAverage;  // of the per-step speeds 1, 2, ..., 6
    } cases[] = {
        {3.0f, 5.0f},
        {2.5f, 5.5f},
        {1.0f, 6.0f},
        {0.5f, 0.0f},
    };
    for (const auto& c : cases) {
        FreshTracker(c.count);
        for (int speed = 1; speed <= 6; ++speed) Move(static_cast<float>(speed));
        EXPECT_NEAR(tracker->GetAveragedVelocity().x, c.expectedAverage, 1e-3f) << c.count;
    }
}

TEST_F(VelocityTrackerTest, LoweringTheCountNeverShortensTheHistoryAndRaisingItGrowsByOne) {
    for (int speed = 1; speed <= 6; ++speed) Move(static_cast<float>(speed));
    EXPECT_NEAR(tracker->GetAveragedVelocity().x, 5.0f, 1e-3f);  // 4, 5, 6
    // A new sample pushes out at most one old one, so the three entries stay three even with a
    // count of 1.
    tracker->AverageVelocityCount = 1.0f;
    Move(7.0f);
    EXPECT_NEAR(tracker->GetAveragedVelocity().x, 6.0f, 1e-3f);  // 5, 6, 7
    // Nothing is pushed out while the history is below the count, so the one new sample makes
    // four: 26 / 4 = 6.5.
    tracker->AverageVelocityCount = 5.0f;
    Move(8.0f);
    EXPECT_NEAR(tracker->GetAveragedVelocity().x, 6.5f, 1e-3f);  // 5, 6, 7, 8
}

TEST_F(VelocityTrackerTest, AnEmptyHistoryAveragesToZero) {
    // No step follows, so the new tracker has no samples; an exact zero also rules out a NaN from
    // dividing by a count of 0.
    FreshTracker(3.0f);
    EXPECT_EQ(tracker->GetAveragedVelocity(), Vector3(0.0f));
    EXPECT_EQ(tracker->GetAveragedAngularVelocity(), Vector3(0.0f));
    EXPECT_EQ(tracker->GetAveragedVector({}), Vector3(0.0f));
}

TEST_F(VelocityTrackerTest, DeviceModeUsesTheControllersVelocityTurnedIntoTheWorld) {
    // The hand rises at 1 m/s, so the per-step value tells itself apart from the device's.
    const float justBelow = 9.99e-6f;  // squared 9.98e-11: counts as not reported
    // Squared this is 1.0002e-10, so the two values put the limit on squared length at about
    // 1e-10.
    const float justAbove = 1.0001e-5f;
    const struct {
        const char* name;
        Vector3 device;
        float spaceYaw;
        Vector3 expected;
    } cases[] = {
        {"zero falls back to the per-step value", Vector3(0.0f), 0.0f, Vector3(0, 1, 0)},
        {"just below the zero test falls back", Vector3(justBelow, 0, 0), 0.0f, Vector3(0, 1, 0)},
        {"just above the zero test is the device's", Vector3(justAbove, 0, 0), 0.0f,
         Vector3(justAbove, 0, 0)},
        {"turned by the tracking space", Vector3(2, 0, 0), 90.0f, Vector3(0, 0, -2)},
        {"unturned tracking space", Vector3(2, 0, 0), 0.0f, Vector3(2, 0, 0)},
    };
    tracker->trackingType = VelocityTrackingType::Device;
    tracker->controllerHand = ControllerHand::Right;
    for (const auto& c : cases) {
        space->transform().SetRotation(Quat::Euler(0.0f, c.spaceYaw, 0.0f));
        SimulatedXR::SetVelocity(rig.right, c.device, Vector3(0.0f));
        // Four steps replace the three entries of the history, so no sample from the case before
        // is left in the average.
        for (int i = 0; i < 4; ++i) {
            Pose(position + Vector3(0.0f, kStep, 0.0f));
            world->Step(kStep);
        }
        const Vector3 v = tracker->GetVelocity();
        const Vector3 avg = tracker->GetAveragedVelocity();
        // For the 1e-5 case a tolerance of 1e-3 would accept zero as well, so tiny expectations
        // get a much tighter one.
        const float tolerance = Vec3::Magnitude(c.expected) < 1e-3f ? 1e-9f : 1e-3f;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(v[axis], c.expected[axis], tolerance) << c.name;
            EXPECT_NEAR(avg[axis], c.expected[axis], tolerance) << c.name << " (history)";
        }
    }
}

TEST_F(VelocityTrackerTest, WithoutATrackingSpaceDeviceVelocitiesStayAsReported) {
    space->name = "Rig";
    space->transform().SetRotation(Quat::Euler(0.0f, 90.0f, 0.0f));
    // Made after the rename, so the new tracker finds no tracking space. Had it turned the value
    // by the 90 degrees, x would be 0 instead of 2.
    FreshTracker(3.0f);
    tracker->trackingType = VelocityTrackingType::Device;
    SimulatedXR::SetVelocity(rig.right, Vector3(2, 0, 0), Vector3(0.0f));
    Move(0.0f);
    EXPECT_NEAR(tracker->GetVelocity().x, 2.0f, 1e-5f);
}

TEST_F(VelocityTrackerTest, TheHandOfTheDeviceQuery) {
    SimulatedXR::SetVelocity(rig.right, Vector3(3, 0, 0), Vector3(0.0f));
    SimulatedXR::SetVelocity(rig.left, Vector3(0, 0, 5), Vector3(0.0f));
    tracker->trackingType = VelocityTrackingType::Device;
    const struct {
        ControllerHand hand;
        Vector3 expected;
    } cases[] = {
        {ControllerHand::None, Vector3(3, 0, 0)},
        {ControllerHand::Right, Vector3(3, 0, 0)},
        {ControllerHand::Left, Vector3(0, 0, 5)},
    };
    for (const auto& c : cases) {
        // No step runs between the cases: GetVelocity asks the device at the time of the call, and
        // for the hand set here rather than the anchor it sits on. None is answered as Right.
        tracker->controllerHand = c.hand;
        EXPECT_NEAR(Vec3::Distance(tracker->GetVelocity(), c.expected), 0.0f, 1e-5f)
            << static_cast<int>(c.hand);
    }
}

TEST_F(VelocityTrackerTest, AngularVelocityComesFromTheTurnInEveryMode) {
    tracker->trackingType = VelocityTrackingType::Device;
    // The device claims 9 about y, which must not show up; the turn of the poses gives 90 degrees
    // per second, or PI / 2 = 1.571 rad/s.
    SimulatedXR::SetVelocity(rig.right, Vector3(0.0f), Vector3(0, 9, 0));
    float yaw = 0.0f;
    for (int i = 0; i < 5; ++i) {
        yaw += 90.0f * kStep;  // 90 degrees per second about world up
        Pose(position, yaw);
        world->Step(kStep);
    }
    const Vector3 w = tracker->GetAngularVelocity();
    EXPECT_NEAR(w.y, Mathf::PI / 2.0f, 1e-3f);
    EXPECT_NEAR(w.x, 0.0f, 1e-4f);
    EXPECT_NEAR(tracker->GetAveragedAngularVelocity().y, Mathf::PI / 2.0f, 1e-3f);
}

TEST_F(VelocityTrackerTest, ADisabledTrackerFreezes) {
    for (int i = 0; i < 4; ++i) Move(2.0f);
    tracker->SetEnabled(false);
    // Faster motion while disabled would pull the average above 2 if a sample were still taken.
    for (int i = 0; i < 4; ++i) Move(7.0f);
    EXPECT_NEAR(tracker->GetAveragedVelocity().x, 2.0f, 1e-3f);
    EXPECT_NEAR(tracker->GetVelocity().x, 2.0f, 1e-3f);
}

}  // namespace
}  // namespace tarn::test
