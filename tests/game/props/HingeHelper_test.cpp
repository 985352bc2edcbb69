/*
 * Turns a dial by writing its local Y angle and checks the snapping, label, events, click and
 * haptics that follow in the next frame. The fixture's listeners collect raised angles and snaps
 * in two vectors, which the tests compare as whole sequences. Tests that need a hand place it
 * above the dial before the build, then close the grip and allow two frames for the grab.
 */
#include "game/props/HingeHelper.h"

#include <gtest/gtest.h>

#include "engine/core/Format.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "tests/game/props/ControlTest.h"

namespace tarn::test {
namespace {

// The dial's place in the world; the hand tests pose the hand 5 cm above it.
const Vector3 kDial(0.0f, 1.0f, 0.5f);

class HingeTest : public ControlTest {
protected:
    Tarn::HingeHelper* MakeDial(bool snap, float step = 5.0f) {
        world->BeginBuild(world->ActiveScene());
        GameObject* g = Make("Dial");
        g->transform().SetPosition(kDial);
        auto* body = g->AddComponent<Rigidbody>();
        body->useGravity = false;
        // Without drag, nothing but the release itself can explain a dial that stops after the
        // hand lets go.
        body->angularDrag = 0.0f;
        g->AddComponent<BoxCollider>()->size = Vector3(0.1f, 0.02f, 0.1f);
        auto* hinge = g->AddComponent<HingeJoint>();
        hinge->axis = Vector3(0.0f, 1.0f, 0.0f);
        auto* grabbable = g->AddComponent<Tarn::Grabbable>();
        grabbable->GrabPhysics = Tarn::GrabPhysicsMode::None;
        // The drop must not hand the controller's velocity to the body, or it would mix with the
        // spin that the release test sets.
        grabbable->AddControllerVelocityOnDrop = false;
        label = Make("Label")->AddComponent<Text>();
        auto* helper = g->AddComponent<Tarn::HingeHelper>();
        helper->SnapToDegrees = snap;
        helper->SnapDegrees = step;
        helper->SnapSound = Clip("Click");
        helper->LabelToUpdate = label;
        helper->onHingeChange.AddListener([this](float a) { angles.push_back(a); });
        helper->onHingeSnapChange.AddListener([this](float s) { snaps.push_back(s); });
        world->EndBuild();
        return helper;
    }

    // Writes the pose and leaves the body's velocity alone, so the change of angle seen by the
    // helper is exactly the one asked for.
    void Turn(Tarn::HingeHelper& dial, float degrees) {
        dial.transform().SetLocalEulerAngles(Vector3(0.0f, degrees, 0.0f));
        Step();
    }

    Text* label = nullptr;
    std::vector<float> angles;
    std::vector<float> snaps;
};

TEST_F(HingeTest, SnapsToTheNearestStepWithHalvesToEvenAndAFullTurnAsZero) {
    Tarn::HingeHelper* dial = MakeDial(true);
    // The angle is divided by the step of 5, rounded with halves to even, and multiplied back: 7.5
    // is 1.5 steps and goes to 2, so 10, while 2.5 is half a step and goes to 0. 357.5 is 71.5
    // steps, rounds to 72, and the resulting 360 is shown as 0.
    const struct {
        float angle, snapped;
    } cases[] = {{7.5f, 10.0f},  {2.5f, 0.0f},   {12.0f, 10.0f},
                 {357.5f, 0.0f}, {358.0f, 0.0f}, {353.0f, 355.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        Turn(*dial, c.angle);
        EXPECT_EQ(label->text, Format("{0:n0}", c.snapped));
    }
    // Six turns raise five snaps, because 357.5 and 358 both land on 0 and the second is no
    // change.
    EXPECT_EQ(snaps, (std::vector<float>{10.0f, 0.0f, 10.0f, 0.0f, 355.0f}));
}

TEST_F(HingeTest, SmallTurnsRaiseTheAngleEveryFrameAndTheSnapOnlyOnAChange) {
    Tarn::HingeHelper* dial = MakeDial(true);
    // All four angles round to 4 steps of 5, so the snap to 20 is raised once while the angle
    // event comes with each turn.
    for (float a : {20.1f, 20.3f, 20.6f, 21.0f}) Turn(*dial, a);
    EXPECT_EQ(angles.size(), 4u);
    EXPECT_EQ(snaps, std::vector<float>{20.0f});
    Step(3);
    EXPECT_EQ(angles.size(), 4u) << "a still hinge raises nothing";
}

TEST_F(HingeTest, TheLabelOfAnUnsnappedHingeRoundsItsAngle) {
    Tarn::HingeHelper* dial = MakeDial(false);
    // Without snapping, the label keeps 360 rather than wrapping to 0.
    Turn(*dial, 359.6f);
    EXPECT_EQ(label->text, "360");
    EXPECT_TRUE(snaps.empty());
}

TEST_F(HingeTest, APushedHingeClicksWithoutATickAndAHeldOneTicksTheHand) {
    Pose(true, kDial + Vector3(0.0f, 0.05f, 0.0f));
    right = Hand(true);
    Tarn::HingeHelper* dial = MakeDial(true);
    Step();
    // Clears any pulse from the frame before, so the check below sees just those caused by the
    // turn.
    SimulatedXR::ClearHaptics();
    Turn(*dial, 30.0f);
    EXPECT_EQ(Sounds("Click"), 1);
    EXPECT_TRUE(SimulatedXR::Haptics().empty());

    Grip(true, 1.0f);
    Step(2);
    ASSERT_TRUE(dial->GetComponent<Tarn::Grabbable>()->BeingHeld);
    Turn(*dial, 40.0f);
    // The first click is still alive, so this total of 2 means one new click for the held turn.
    EXPECT_EQ(Sounds("Click"), 2);
    ASSERT_EQ(SimulatedXR::Haptics().size(), 1u);
    EXPECT_FLOAT_EQ(SimulatedXR::Haptics()[0].amplitude, 0.5f);
    EXPECT_FLOAT_EQ(SimulatedXR::Haptics()[0].duration, 0.01f);
}

TEST_F(HingeTest, LettingGoStopsTheHingeDead) {
    Pose(true, kDial + Vector3(0.0f, 0.05f, 0.0f));
    right = Hand(true);
    Tarn::HingeHelper* dial = MakeDial(false);
    auto* body = dial->GetComponent<Rigidbody>();
    Step();
    Grip(true, 1.0f);
    Step(2);
    ASSERT_TRUE(dial->GetComponent<Tarn::Grabbable>()->BeingHeld);
    // The spin is set while the dial is held, so the release has something to stop.
    body->SetAngularVelocity(Vector3(0.0f, 3.0f, 0.0f));
    Step();
    Grip(true, 0.0f);
    Step();
    ASSERT_FALSE(dial->GetComponent<Tarn::Grabbable>()->BeingHeld);
    // The angle is taken right after the release; any spin left over would show as drift across
    // the next 30 frames.
    const float at = dial->transform().LocalEulerAngles().y;
    Step(30);
    EXPECT_LT(Vec3::Magnitude(body->angularVelocity()), 1e-3f);
    EXPECT_NEAR(dial->transform().LocalEulerAngles().y, at, 0.1f);
}

TEST_F(HingeTest, AStepOfZeroDoesNotSnapAndWarnsOnce) {
    Tarn::HingeHelper* dial = MakeDial(true, 0.0f);
    // A zero step cannot divide the angle, so the dial must act as unsnapped: raw label, no click,
    // no snap event, and a single warning over six frames.
    Turn(*dial, 33.0f);
    Step(5);
    EXPECT_TRUE(snaps.empty());
    EXPECT_EQ(Sounds("Click"), 0);
    EXPECT_EQ(label->text, "33");
    EXPECT_EQ(Warnings("snap step is 0"), 1);
}

}  // namespace
}  // namespace tarn::test
