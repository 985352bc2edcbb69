/*
 * Checks a lever that turns its angle into a percentage, switches up and down near the ends,
 * follows a hand and settles when released. Tests without a hand write the angle and run the frame
 * that reads it. Tests with a hand pose it at a point on the handle before building, close the
 * grip, wait two or three frames for the hold and then move the hand. The fixture records switch
 * events and percentages in order, so tests compare whole sequences.
 */
#include "game/props/Lever.h"

#include <gtest/gtest.h>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "tests/game/props/ControlTest.h"

namespace tarn::test {
namespace {

// The pivot; the handle reaches 30 cm along its local Z from it.
const Vector3 kPivot(0.0f, 1.0f, 0.5f);

// Picks the joint that MakeLever adds and with it the range the lever reads against: Hinge gives
// -limit to limit, Linear gives 0 to limit.
enum class LeverJoint { Hinge, Linear, None };

class LeverTest : public ControlTest {
protected:
    // Reads baseRotation while building, so a test that wants a turned base sets it before this
    // call and before it asks for a Tip.
    Tarn::Lever* MakeLever(LeverJoint joint = LeverJoint::Hinge, float limit = 45.0f,
                           const std::function<void(Tarn::Lever&)>& settings = {}) {
        world->BeginBuild(world->ActiveScene());
        GameObject* base = Make("Lever Base");
        base->transform().SetPositionAndRotation(kPivot, baseRotation);
        GameObject* g = Make("Lever", &base->transform());
        auto* body = g->AddComponent<Rigidbody>();
        body->useGravity = false;
        auto* handle = g->AddComponent<BoxCollider>();
        handle->size = Vector3(0.04f, 0.04f, 0.3f);
        handle->center = Vector3(0.0f, 0.0f, 0.15f);
        if (joint == LeverJoint::Hinge) {
            auto* hinge = g->AddComponent<HingeJoint>();
            // The same local X that Tilt and Tip turn about, so their degrees can be compared
            // directly with the limits.
            hinge->axis = Vector3(1.0f, 0.0f, 0.0f);
            hinge->useLimits = true;
            hinge->limits.min = -limit;
            hinge->limits.max = limit;
        } else if (joint == LeverJoint::Linear) {
            g->AddComponent<ConfigurableJoint>()->linearLimit.limit = limit;
        }
        g->AddComponent<Tarn::Grabbable>()->GrabPhysics = Tarn::GrabPhysicsMode::None;
        auto* lever = g->AddComponent<Tarn::Lever>();
        lever->onLeverUp.AddListener([this] { events.push_back("up"); });
        lever->onLeverDown.AddListener([this] { events.push_back("down"); });
        lever->onLeverChange.AddListener([this](float p) { changes.push_back(p); });
        if (settings) settings(*lever);
        world->EndBuild();
        return lever;
    }

    // Sets the handle's angle and runs the frame that reads it.
    void Tilt(Tarn::Lever& lever, float degrees) {
        lever.transform().SetLocalEulerAngles(Vector3(degrees, 0.0f, 0.0f));
        Step();
    }

    // The handle's tip at this many degrees about X.
    Vector3 Tip(float degrees, float reach = 0.3f) const {
        // The turn is made in the base's space and only then carried into the world, so the same
        // degrees mean the same lever angle however the base is turned. Negative degrees raise the
        // tip.
        return kPivot + baseRotation * (Quat::Euler(degrees, 0.0f, 0.0f) * Vector3(0.0f, 0.0f, reach));
    }

    // How the lever's base is turned in the world.
    Quaternion baseRotation = Quat::Identity();

    std::vector<std::string> events;
    std::vector<float> changes;
};

TEST_F(LeverTest, SwitchesOncePerCrossingOfEachThreshold) {
    Tarn::Lever* lever = MakeLever();
    Step();
    // The percentage is (angle + 45) / 90 * 100. The lever switches up somewhere between 96.67 (42
    // degrees) and 97.78 (43), and down between 3.33 and 2.22. In between it keeps its last state:
    // back at 50 percent it is still up, and going on from -43 to -45 raises no second event.
    const struct {
        float angle;
        float percentage;
        bool up;
    } steps[] = {
        {42.0f, 96.666f, false}, {43.0f, 97.777f, true},  {44.0f, 98.888f, true}, {0.0f, 50.0f, true},
        {-42.0f, 3.333f, true},  {-43.0f, 2.222f, false}, {-45.0f, 0.0f, false},  {43.0f, 97.777f, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.angle);
        Tilt(*lever, s.angle);
        EXPECT_NEAR(lever->LeverPercentage, s.percentage, 0.01f);
        EXPECT_EQ(lever->SwitchedUp(), s.up);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"up", "down", "up"}));
}

TEST_F(LeverTest, ReadsItsAngleInWholeDegreesSignedAndRoundedToEven) {
    Tarn::Lever* lever = MakeLever();
    // 350.4 is -9.6 and rounds to -10, which reads 35 / 90, or 38.9 percent. Halves go to the even
    // degree, so 1.5 and 2.5 both read as 2.
    const struct {
        float euler;
        float degrees;
    } cases[] = {{350.4f, -10.0f}, {0.5f, 0.0f}, {1.5f, 2.0f}, {2.5f, 2.0f}, {30.0f, 30.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.euler);
        Tilt(*lever, c.euler);
        EXPECT_NEAR(lever->LeverPercentage, (c.degrees + 45.0f) / 90.0f * 100.0f, 1e-3f);
    }
}

TEST_F(LeverTest, RaisesTheChangeEventEveryFrameStillOrNot) {
    Tarn::Lever* lever = MakeLever();
    Step(5);
    // Unlike the switch events, this one does not wait for a change: five still frames give five
    // equal values.
    ASSERT_EQ(changes.size(), 5u);
    for (float p : changes) EXPECT_FLOAT_EQ(p, 50.0f);
    EXPECT_FLOAT_EQ(lever->LeverPercentage, 50.0f);
}

TEST_F(LeverTest, ALinearLimitSetsTheRangeFromZero) {
    Tarn::Lever* lever = MakeLever(LeverJoint::Linear, 45.0f);
    Tilt(*lever, 45.0f);
    EXPECT_NEAR(lever->LeverPercentage, 100.0f, 1e-3f);
    // The range is 0 to 45, so -45 reads -100: the percentage is not clamped below zero.
    Tilt(*lever, -45.0f);
    EXPECT_NEAR(lever->LeverPercentage, -100.0f, 1e-3f);
}

TEST_F(LeverTest, LimitsOfNoWidthReadZeroWithOneWarningAndNeverSwitch) {
    for (LeverJoint joint : {LeverJoint::Hinge, LeverJoint::Linear}) {
        Tarn::Lever* lever = MakeLever(joint, 0.0f);
        // A percentage of 0 would count as switched down on a lever with a real range; here it
        // must raise no event.
        for (float angle : {30.0f, -30.0f, 0.0f}) {
            Tilt(*lever, angle);
            EXPECT_EQ(lever->LeverPercentage, 0.0f);
        }
        DestroyImmediate(&lever->gameObject());
    }
    EXPECT_TRUE(events.empty());
    // One warning for each of the two levers, though each was read for three frames.
    EXPECT_EQ(Warnings("joint limits have no range"), 2);
}

TEST_F(LeverTest, SetLeverAngleKeepsToTheBounds) {
    Tarn::Lever* lever = MakeLever();
    // No frame is run: the method sets the transform itself. 60 stops at 45, and -50 stops at -45,
    // which reads back as 315.
    lever->SetLeverAngle(60.0f);
    EXPECT_NEAR(lever->transform().LocalEulerAngles().x, 45.0f, 1e-3f);
    lever->SetLeverAngle(-50.0f);
    EXPECT_NEAR(lever->transform().LocalEulerAngles().x, 315.0f, 1e-3f);
}

TEST_F(LeverTest, WithoutPhysicsForcesItIsKinematicOnlyWhileReleasedAndReturnsToCentre) {
    Pose(true, Tip(0.0f));
    right = Hand(true);
    Tarn::Lever* lever =
        MakeLever(LeverJoint::Hinge, 45.0f, [](Tarn::Lever& l) { l.AllowPhysicsForces = false; });
    auto* body = lever->GetComponent<Rigidbody>();
    Step();
    EXPECT_TRUE(body->isKinematic);
    Grip(true, 1.0f);
    Step(2);
    ASSERT_TRUE(lever->GetComponent<Tarn::Grabbable>()->BeingHeld);
    EXPECT_FALSE(body->isKinematic);
    Grip(true, 0.0f);
    Step();
    // The tilt is set after the frame that handles the release, so the return to centre has a
    // known start and no hand working against it.
    lever->transform().SetLocalEulerAngles(Vector3(30.0f, 0.0f, 0.0f));
    Step(180);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_LT(Quat::Angle(lever->transform().LocalRotation(), Quat::Identity()), 0.5f);
}

TEST_F(LeverTest, WithPhysicsForcesAReleasedLeverStaysPut) {
    Tarn::Lever* lever = MakeLever();
    Tilt(*lever, 30.0f);
    Step(120);
    // The body stays under the physics, and with gravity off and no hand nothing moves it from 30
    // degrees in 120 frames.
    EXPECT_FALSE(lever->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_NEAR(lever->transform().LocalEulerAngles().x, 30.0f, 0.5f);
}

TEST_F(LeverTest, FollowsTheHandWithinItsSwingPlaneKeepingTheOffsetOfTheGrab) {
    // Taken 5 degrees above the handle: the handle stays 5 degrees below the hand.
    Pose(true, Tip(-5.0f));
    right = Hand(true);
    Tarn::Lever* lever = MakeLever(LeverJoint::Hinge, 45.0f, [](Tarn::Lever& l) { l.UseSmoothLook = false; });
    Step();
    Grip(true, 1.0f);
    Step(2);
    ASSERT_TRUE(lever->GetComponent<Tarn::Grabbable>()->BeingHeld);
    // Up and to the side: the side is projected away.
    Pose(true, Tip(-30.0f) + Vector3(0.1f, 0.0f, 0.0f));
    Step(30);
    // The hand is at -30 and the handle stays 5 degrees below it, at -25, which reads back as 335.
    EXPECT_NEAR(lever->transform().LocalEulerAngles().x, 335.0f, 1.0f);
}

TEST_F(LeverTest, SnappingToTheGrabberAimsAtTheProjectedHandEveryStep) {
    Pose(true, Tip(10.0f));
    right = Hand(true);
    Tarn::Lever* lever = MakeLever(LeverJoint::Hinge, 45.0f, [](Tarn::Lever& l) {
        l.UseSmoothLook = false;
        l.SnapToGrabber = true;
    });
    Step();
    Grip(true, 1.0f);
    Step(2);
    ASSERT_TRUE(lever->GetComponent<Tarn::Grabbable>()->BeingHeld);
    // Both spots are off to the side but, once projected, at -20 and 25 degrees, so the limits of
    // 45 do not interfere with the aim.
    for (const Vector3& hand : {Tip(-20.0f) + Vector3(0.05f, 0, 0), Tip(25.0f) + Vector3(-0.08f, 0, 0)}) {
        Pose(true, hand);
        Step(3);
        Transform& t = lever->transform();
        Vector3 local = t.InverseTransformPoint(right->transform().Position());
        // Dropping the local X moves the hand's position into the lever's swing plane, the only
        // plane in which the handle can point at it.
        local.x = 0.0f;
        const Vector3 aim = Vec3::Normalized(t.TransformPoint(local) - t.Position());
        // Tested right after a held step: the frame's own reads move nothing.
        lever->UpdateHeldRotation();
        EXPECT_GT(Vec3::Dot(t.Forward(), aim), 0.99999f);
    }
}

TEST_F(LeverTest, AGrabOffTheHandlesAxisDoesNotMakeItJumpHoweverItsBaseIsTurned) {
    const Vector3 turns[] = {Vector3(0.0f), Vector3(0.0f, 90.0f, 0.0f), Vector3(30.0f, -60.0f, 20.0f)};
    for (const Vector3& turn : turns) {
        SCOPED_TRACE(testing::Message() << turn.x << " " << turn.y << " " << turn.z);
        // Set first, because both Tip and MakeLever below use it.
        baseRotation = Quat::Euler(turn);
        // The hand takes hold 20 degrees above the handle.
        Pose(true, Tip(-20.0f, 0.2f));
        right = Hand(true, {}, 0.15f);
        Tarn::Lever* lever =
            MakeLever(LeverJoint::Hinge, 45.0f, [](Tarn::Lever& l) { l.UseSmoothLook = false; });
        Step();
        Grip(true, 1.0f);
        Step(3);
        ASSERT_TRUE(lever->GetComponent<Tarn::Grabbable>()->BeingHeld);
        // The hand took hold 20 degrees off the handle's axis, yet three frames later the lever
        // has not moved: the offset is kept, not closed.
        EXPECT_LT(Quat::Angle(lever->transform().LocalRotation(), Quat::Identity()), 0.5f);
        // Raised by another 20 degrees, the handle keeps its distance from the hand.
        Pose(true, Tip(-40.0f, 0.2f));
        Step(10);
        // About its own X alone: a turn off that axis would leave its swing plane.
        EXPECT_LT(Quat::Angle(lever->transform().LocalRotation(), Quat::Euler(-20.0f, 0.0f, 0.0f)), 1.0f);
        Grip(true, 0.0f);
        Step();
        DestroyImmediate(&lever->transform().Parent()->gameObject());
        // Each pass makes a new right hand, so the old tracking space goes along with the old
        // lever.
        DestroyImmediate(GameObject::Find("TrackingSpace"));
    }
}

TEST_F(LeverTest, DroppedInTheFrameItSwitchesWithoutAThrow) {
    Pose(true, Tip(-5.0f));
    right = Hand(true);
    Tarn::Lever* lever =
        MakeLever(LeverJoint::Hinge, 45.0f, [](Tarn::Lever& l) { l.DropLeverOnActivation = true; });
    auto* grabbable = lever->GetComponent<Tarn::Grabbable>();
    Step();
    Grip(true, 1.0f);
    Step(2);
    ASSERT_TRUE(grabbable->BeingHeld);
    // Positive X turns the handle's tip down.
    Pose(true, Tip(39.0f));
    // The hand's 39 degrees plus the 5 kept from the grab aim the handle at 44, or 98.9 percent,
    // beyond the switching point. Smoothing makes that take several frames, so the loop waits for
    // the event and gives up after 120.
    for (int i = 0; i < 120 && events.empty(); ++i) Step();
    // The loop stops right after the frame that switched: the hand let go in it.
    ASSERT_EQ(events, std::vector<std::string>{"up"});
    EXPECT_FALSE(grabbable->BeingHeld);
    EXPECT_FALSE(right->HoldingItem());
    // The handle was still moving when it switched; being let go must not leave it with that
    // speed.
    EXPECT_LT(Vec3::Magnitude(lever->GetComponent<Rigidbody>()->angularVelocity()), 0.1f);
    EXPECT_LT(Vec3::Magnitude(lever->GetComponent<Rigidbody>()->velocity()), 0.1f);
}

TEST_F(LeverTest, ASwitchSoundPlaysOnAnAudioSourceItAdds) {
    Tarn::Lever* lever =
        MakeLever(LeverJoint::Hinge, 45.0f, [](Tarn::Lever& l) { l.SwitchOnSound = Clip("On"); });
    Step();
    // The fixture gives the lever no audio source, so one found here was added by the lever.
    auto* source = lever->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    Tilt(*lever, 45.0f);
    ASSERT_TRUE(source->clip);
    EXPECT_EQ(source->clip->name, "On");
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(LeverTest, AtTheTopItSwitchesUpInItsFirstFrame) {
    // 45 degrees is 100 percent, so the starting angle alone must raise the event, once and
    // without a hand.
    MakeLever(LeverJoint::Hinge, 45.0f, [](Tarn::Lever& l) { l.InitialXRotation = 45.0f; });
    Step();
    EXPECT_EQ(events, std::vector<std::string>{"up"});
}

}  // namespace
}  // namespace tarn::test
