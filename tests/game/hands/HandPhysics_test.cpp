/*
 * Drives a hand that is a free rigid body and checks how it chases a target standing where the
 * controller holds it, including walls, grabs, remote grabs and jumps of the rig. SetUp poses the
 * controller and builds a plain hand, then PhysicalHand builds the physical one beside it and
 * applies a test's settings before its first step. From there a test moves the controller with
 * Pose or Grip, lets Step carry that through anchor, target and body, and reads the result from
 * the fixture's pointers. Those pointers are null until PhysicalHand has run, so it has to come
 * before the helpers that use them.
 */
#include <cmath>
#include <string>

#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "game/grab/RemoteGrabber.h"
#include "game/hands/HandPhysics.h"
#include "game/input/TrackedDevice.h"
#include "game/rig/PlayerRotation.h"
#include "game/rig/PlayerTeleport.h"
#include "game/rig/SmoothLocomotion.h"
#include "tests/support/GrabTest.h"

namespace tarn::test {
namespace {

using Tarn::Grabbable;
using Tarn::GrabPhysicsMode;
using Tarn::HandPhysics;

class HandPhysicsTest : public GrabTest {
protected:
    void SetUp() override {
        // The pose is set before the hand is built and stepped, so both hands start from (0, 1,
        // 0), the place most distances below are counted from.
        Pose(true, Vector3(0.0f, 1.0f, 0.0f));
        plain = Hand(true);
        Step();
    }

    // A physical right hand under its own controller anchor: a dynamic body with a solid box, the
    // grab trigger, its own grabber and a model; the plain right hand is the pair it switches off.
    HandPhysics* PhysicalHand(const std::function<void(HandPhysics&)>& settings = {}) {
        // The anchor first, so it follows its controller before the hand takes its place there.
        GameObject* anchor = Make("PhysicalAnchor", &GameObject::Find("TrackingSpace")->transform());
        // The anchor hangs under TrackingSpace, so moving that space carries the anchor and the
        // target below it. JumpsOfTheRigCarryTheHand relies on this.
        anchor->AddComponent<Tarn::TrackedDevice>()->Device = Tarn::TrackedDeviceKind::RightController;
        Step();
        world->BeginBuild(world->ActiveScene());
        GameObject* h = Make("PhysicalHand", &anchor->transform());
        auto* body = h->AddComponent<Rigidbody>();
        body->useGravity = false;
        // Without drag, a spin given to the body changes only by the hand's own correction. The
        // test with an angle of zero expects 3 rad/s to be unchanged after a step.
        body->angularDrag = 0.0f;
        // This has to stay above the 30 rad/s that ChangesPerStepAreCapped puts on the body, or
        // the engine's limit would be measured instead of the hand's.
        body->maxAngularVelocity = 100.0f;
        body->collisionDetectionMode = CollisionDetectionMode::ContinuousDynamic;
        solid = h->AddComponent<BoxCollider>();
        // Half of this edge, 0.03 m, is how far the hand's centre stays from a face it touches.
        // The wall test depends on it: a face at z 0.2 stops the hand at 0.17.
        solid->size = Vector3(0.06f);
        auto* trigger = h->AddComponent<SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 0.1f;
        h->AddComponent<Tarn::GrabbablesInTrigger>();
        grabber = h->AddComponent<Tarn::Grabber>();
        grabber->HandSide = Tarn::ControllerHand::Right;
        GameObject* model = Make("Model", &h->transform());
        // The last test reads this offset back as the place of the model offset while something is
        // held, so the two numbers must change together.
        model->transform().SetLocalPosition(Vector3(0.0f, 0.0f, -0.02f));
        grabber->HandsGraphics = &model->transform();
        line = h->AddComponent<LineRenderer>();
        physics = h->AddComponent<HandPhysics>();
        physics->ThisGrabber = grabber;
        physics->DisableGrabber = plain;
        physics->HandModel = &model->transform();
        // Settings run last, so they can override or even destroy what was set up above, and still
        // come before EndBuild and the first step of the hand.
        if (settings) settings(*physics);
        world->EndBuild();
        Step();
        return physics;
    }
    Transform& HandT() const { return physics->transform(); }
    Rigidbody& Body() const { return *physics->GetComponent<Rigidbody>(); }
    // Metres between the hand and its target. It is zero when the hand has caught up, and grows
    // when something holds the hand back.
    float Gap() const { return Vec3::Distance(HandT().Position(), physics->AttachTo->Position()); }
    // Asks only about the solid box, not the grab trigger, so a true result means the object
    // passes through the hand while it can still be found for grabbing.
    bool Ignored(const Grabbable& g) const {
        return Physics::GetIgnoreCollision(solid, g.GetComponent<Collider>());
    }

    // Apart from plain, these belong to the hand built last. A test that destroys its hand must
    // call PhysicalHand again before it touches them.
    Tarn::Grabber* plain = nullptr;
    Tarn::Grabber* grabber = nullptr;
    HandPhysics* physics = nullptr;
    BoxCollider* solid = nullptr;
    LineRenderer* line = nullptr;
};

TEST_F(HandPhysicsTest, StartPutsATargetInTheHandsPlaceAndFreesTheHand) {
    PhysicalHand();
    // AttachTo was left unset, so this target was made by the hand itself, under the anchor that
    // was the hand's parent until then.
    Transform* target = physics->AttachTo.Get();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->gameObject().name, "AttachToTransform");
    EXPECT_EQ(target->Parent()->gameObject().name, "PhysicalAnchor");
    EXPECT_NEAR(Vec3::Distance(target->Position(), Vector3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-5f);
    auto* targetBody = target->gameObject().GetComponent<Rigidbody>();
    ASSERT_NE(targetBody, nullptr);
    EXPECT_TRUE(targetBody->isKinematic);
    EXPECT_FALSE(targetBody->useGravity);
    EXPECT_EQ(targetBody->constraints, RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(HandT().Parent(), nullptr) << "the hand is a free body now";
    EXPECT_TRUE(Physics::GetIgnoreCollision(solid, solid)) << "the hand's own colliders ignore each other";
    EXPECT_FALSE(plain->Enabled()) << "the other pair is off while the physical hand works";
    EXPECT_TRUE(grabber->Enabled());
}

// A target that already has a body must have that one set up instead of getting a second. The
// count of one and the changed settings on the original pointer show it.
TEST_F(HandPhysicsTest, AGivenTargetWithABodyKeepsItKinematicAndFrozen) {
    GameObject* given = Make("Given");
    auto* body = given->AddComponent<Rigidbody>();
    PhysicalHand([&](HandPhysics& p) { p.AttachTo = &given->transform(); });
    EXPECT_EQ(given->GetComponents<Rigidbody>().size(), 1u);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(body->useGravity);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll);
}

TEST_F(HandPhysicsTest, AtASeventySecondStepTheGapsCloseByTheirFractions) {
    const float step = 1.0f / 72.0f;
    // The fixed step is set to the same length that is passed to Step below, because the expected
    // fractions contain the step twice: once in the velocity and once in the time it acts.
    Time::SetFixedDeltaTime(step);
    PhysicalHand();
    world->Step(step);
    Pose(true, Vector3(0.1f, 1.0f, 0.0f), Vector3(0.0f, 6.0f, 0.0f));
    // Both corrections stay under their caps here, so the plain fractions show. The gap of 0.1 m
    // asks for 0.1 x 1500 / 72 = 2.1 m/s, below 5, and the 6 degrees ask for 6 x 60 / 72 = 5
    // rad/s, below 20.
    world->Step(step);
    // 1500 x step of the gap as velocity for one step: 29 % of it.
    EXPECT_NEAR(Gap(), 0.1f * (1.0f - 1500.0f * step * step), 2e-4f);
    EXPECT_NEAR(1.0f - Gap() / 0.1f, 0.29f, 0.005f);
    // 60 x step of the angle in degrees, taken as radians per second: 66 %.
    const float left = Quat::Angle(HandT().Rotation(), physics->AttachTo->Rotation());
    // In numbers, 5 rad/s for 1/72 s is 0.069 rad or 3.98 degrees, which is 66 % of the 6.
    EXPECT_NEAR(1.0f - left / 6.0f, 0.66f, 0.01f);
}

TEST_F(HandPhysicsTest, ChangesPerStepAreCapped) {
    PhysicalHand();
    // Turned a hair, so the angular rule runs.
    Pose(true, Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.01f, 0.0f));
    Step();
    // The velocities are set after the hand has settled, so the wanted ones are close to zero and
    // the next step tries to remove the whole excess. What remains is the excess less the cap: 12
    // - 5 = 7 and 30 - 20 = 10.
    Body().SetVelocity(Vector3(12.0f, 0.0f, 0.0f));
    Body().SetAngularVelocity(Vector3(0.0f, 30.0f, 0.0f));
    Step();
    EXPECT_NEAR(Body().velocity().x, 7.0f, 0.3f) << "12 m/s off, corrected by 5";
    EXPECT_NEAR(Body().angularVelocity().y, 10.0f, 0.3f) << "30 rad/s off, corrected by 20";
}

// The sign is what matters. Both ways round are far enough to reach the cap, so a hand taking the
// 270 degrees as they stand would spin at +20 instead of -20.
TEST_F(HandPhysicsTest, ATurnOfMoreThanHalfIsTakenTheShortWay) {
    PhysicalHand();
    Pose(true, Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 270.0f, 0.0f));
    Step();
    EXPECT_NEAR(Body().angularVelocity().y, -20.0f, 0.01f) << "-90 degrees, capped at 20 rad/s";
}

// The controller is never turned, so hand and target agree exactly and the angular rule is
// skipped. A correction toward zero would have taken the 3 rad/s away.
TEST_F(HandPhysicsTest, AnAngleOfExactlyZeroLeavesTheAngularVelocity) {
    PhysicalHand();
    Body().SetAngularVelocity(Vector3(0.0f, 3.0f, 0.0f));
    Step();
    EXPECT_NEAR(Body().angularVelocity().y, 3.0f, 1e-4f);
}

TEST_F(HandPhysicsTest, AHandHeldBackByAWallSnapsToItsTargetOnlyBeyondTheSnapDistance) {
    // The hand stops at the wall's face (z 0.17); the target stands behind the wall.
    const struct {
        float targetZ;
        float snapDistance;
        bool snaps;
    } cases[] = {{1.37f, 1.0f, true}, {1.07f, 1.0f, false}, {1.37f, 0.0f, false}};
    // The gap is measured from z 0.17. The first target is 1.2 m away and beyond the limit of 1,
    // the second is 0.9 m away and within it, and the third is 1.2 m away again but a snap
    // distance of 0 switches snapping off.
    for (const auto& c : cases) {
        Pose(true, Vector3(0.0f, 1.0f, 0.0f));
        Step();
        PhysicalHand([&](HandPhysics& p) { p.SnapBackDistance = c.snapDistance; });
        GameObject* wall = Wall("Wall", Vector3(0.0f, 1.0f, 0.6f), Vector3(2.0f, 2.0f, 0.8f));
        Pose(true, Vector3(0.0f, 1.0f, 0.17f));  // up to the wall first
        // The hand must reach the wall before the target goes behind it. From z 0 the second
        // target would be 1.07 m away, over the limit, and the hand would snap where the case
        // expects it not to.
        Step(20);
        Pose(true, Vector3(0.0f, 1.0f, c.targetZ));
        // The wall ends at z 1.0, so passing that value means the hand got to the far side. The
        // loop stops there, or after 30 steps when no snap comes.
        for (int i = 0; i < 30 && HandT().Position().z < 1.0f; ++i) Step();
        EXPECT_EQ(HandT().Position().z > 1.0f, c.snaps) << c.targetZ << " " << c.snapDistance;
        if (!c.snaps) {
            EXPECT_LT(HandT().Position().z, 0.2f) << "still pressed against the wall";
        }
        DestroyImmediate(wall);
        // The hand has left its anchor and would outlive it, so both are destroyed by themselves.
        // The target the hand made goes with the anchor.
        DestroyImmediate(&physics->gameObject());
        DestroyImmediate(GameObject::Find("PhysicalAnchor"));
    }
}

TEST_F(HandPhysicsTest, TheLineShowsOnlyALagOfMoreThanFiveCentimetres) {
    PhysicalHand();
    EXPECT_FALSE(line->Enabled());
    Body().isKinematic = true;  // hold the hand still so the lag is the test's
    // 6 cm is just over the limit and 4 cm just under it, so the line has to appear for the first
    // and vanish again for the second.
    Pose(true, Vector3(0.06f, 1.0f, 0.0f));
    Step();
    EXPECT_TRUE(line->Enabled());
    ASSERT_EQ(line->PositionCount(), 2);
    EXPECT_NEAR(Vec3::Distance(line->GetPosition(1), physics->AttachTo->Position()), 0.0f, 1e-5f);
    Pose(true, Vector3(0.04f, 1.0f, 0.0f));
    Step();
    EXPECT_FALSE(line->Enabled());
}

TEST_F(HandPhysicsTest, WithTheHandModelOnTheHeldObjectTheHandGoesStraightToItsTarget) {
    PhysicalHand();
    Grabbable* cube =
        Cube("Cube", Vector3(0.0f, 1.0f, 0.05f), [](Grabbable& g) { g.GrabPhysics = GrabPhysicsMode::None; });
    Grip(true, 1.0f);
    Step(2);
    ASSERT_TRUE(grabber->HoldingItem());
    // This is the condition for the direct move: the hand model now sits on the cube. If it did
    // not, the hand would chase and the gap check would measure something else.
    ASSERT_TRUE(cube->DidParentHands());
    Pose(true, Vector3(0.3f, 1.0f, 0.0f));
    Step();
    // Moved onto the target, not chased (a chase would still be 0.24 m behind); only the body's own
    // velocity carries it on a little within the step.
    EXPECT_LT(Gap(), 0.01f) << "moved, not chased";
}

// The two settings are opposites while holding. Either the box is off and no pair is ignored, or
// the box stays on and only the held object is ignored. That is why most expectations are written
// with !disable.
TEST_F(HandPhysicsTest, HoldingSwitchesTheHandsCollidersOffOrIgnoresTheObject) {
    for (const bool disable : {true, false}) {
        PhysicalHand([&](HandPhysics& p) { p.DisableHandCollidersOnGrab = disable; });
        Grabbable* cube = Cube("Cube", Vector3(0.0f, 1.0f, 0.1f),
                               [](Grabbable& g) { g.GrabPhysics = GrabPhysicsMode::None; });
        Grip(true, 1.0f);
        Step(3);
        ASSERT_TRUE(grabber->HoldingItem()) << disable;
        EXPECT_EQ(solid->Enabled(), !disable);
        EXPECT_EQ(Ignored(*cube), !disable);
        Grip(true, 0.0f);
        Step();
        EXPECT_TRUE(solid->Enabled()) << "on again at the release";
        EXPECT_EQ(Ignored(*cube), !disable) << "the ignore is lifted only after 0.1 s";
        // Passes the 0.1 s delay with a little to spare. In the round with colliders off there was
        // no ignore to lift, so the last check holds there from the start.
        StepSeconds(0.12f);
        EXPECT_FALSE(Ignored(*cube));
        DestroyImmediate(&cube->gameObject());
        DestroyImmediate(&physics->gameObject());
        DestroyImmediate(GameObject::Find("PhysicalAnchor"));
        Pose(true, Vector3(0.0f, 1.0f, 0.0f));
        Step();
    }
}

TEST_F(HandPhysicsTest, AFlyingObjectIsIgnoredDuringItsFlight) {
    PhysicalHand([](HandPhysics& p) { p.DisableHandCollidersOnGrab = false; });
    auto ball = [&](const char* name, Tarn::RemoteGrabMode mode) {
        Grabbable* g = Cube(name, Vector3(0.0f, 1.0f, 1.0f), [&](Grabbable& c) {
            c.RemoteGrabbable = true;
            c.RemoteGrabMechanic = mode;
            // Lets an opened hand cancel the flight, which the first half of the test needs.
            c.CanDropMidGrab = true;
        });
        // The object is entered in the finder by hand, so no RemoteGrabber has to be aimed at it.
        grabber->GrabsInTrigger()->AddValidRemoteGrabbable(g->GetComponent<Collider>(), g);
        return g;
    };
    // Cancelled: the hand opens before the flick.
    Grabbable* flick = ball("Flick", Tarn::RemoteGrabMode::Flick);
    Grip(true, 1.0f);
    Step();
    ASSERT_TRUE(grabber->RemoteGrabbingItem());
    // The flight has begun by now, and one more step lets the hand respond to it with the ignore.
    Step();
    EXPECT_TRUE(Ignored(*flick));
    Grip(true, 0.0f);
    Step(2);
    EXPECT_FALSE(Ignored(*flick)) << "back at once when the flight ends elsewhere";
    DestroyImmediate(&flick->gameObject());

    // Arrived: it stays ignored while held.
    Grabbable* linear = ball("Linear", Tarn::RemoteGrabMode::Linear);
    Grip(true, 1.0f);
    Step(2);
    EXPECT_TRUE(Ignored(*linear));
    for (int i = 0; i < 60 && !grabber->HoldingItem(); ++i) Step();
    ASSERT_EQ(grabber->HeldGrabbable.Get(), linear);
    // Gives the hand time to handle the end of the flight. An ignore lifted on arrival would show
    // here.
    Step(2);
    EXPECT_TRUE(Ignored(*linear)) << "kept when the flight ends in the hand";
}

// Kept as it is asked for: with the colliders switched off on grab, nothing lifts the ignore that
// the flight set, so the object keeps passing through the hand after its release.
TEST_F(HandPhysicsTest, ARemoteGrabbedObjectKeepsIgnoringTheHandAfterReleaseWhenCollidersSwitchOff) {
    PhysicalHand();
    Grabbable* g = Cube("Ball", Vector3(0.0f, 1.0f, 1.0f), [](Grabbable& c) { c.RemoteGrabbable = true; });
    grabber->GrabsInTrigger()->AddValidRemoteGrabbable(g->GetComponent<Collider>(), g);
    Grip(true, 1.0f);
    for (int i = 0; i < 60 && !grabber->HoldingItem(); ++i) Step();
    ASSERT_TRUE(grabber->HoldingItem());
    Grip(true, 0.0f);
    // Three times the delay after which an ordinary release lifts its ignore, so an ignore found
    // now is not just waiting to run out.
    StepSeconds(0.3f);
    EXPECT_TRUE(solid->Enabled());
    EXPECT_TRUE(Ignored(*g));
}

// The hand becomes a child of the target at local zero, so it goes wherever the inactive target is
// taken instead of being left in the scene.
TEST_F(HandPhysicsTest, ASwitchedOffTargetTakesTheHandAlong) {
    PhysicalHand();
    physics->AttachTo->gameObject().SetActive(false);
    Step();
    EXPECT_EQ(HandT().Parent(), physics->AttachTo.Get());
    EXPECT_NEAR(Vec3::Magnitude(HandT().LocalPosition()), 0.0f, 1e-6f);
}

TEST_F(HandPhysicsTest, JumpsOfTheRigCarryTheHand) {
    PhysicalHand();
    Transform& space = GameObject::Find("TrackingSpace")->transform();
    for (Event<>* before : {&Tarn::PlayerTeleport::OnBeforeTeleport, &Tarn::PlayerRotation::OnBeforeRotate}) {
        // No step runs between these events, so the physics cannot close the gap. The hand has to
        // hang under the target while the space moves 2 m, and be freed by the matching event
        // after it.
        before->Invoke();
        EXPECT_EQ(HandT().Parent(), physics->AttachTo.Get());
        space.SetPosition(space.Position() + Vector3(2.0f, 0.0f, 0.0f));
        if (before == &Tarn::PlayerTeleport::OnBeforeTeleport)
            Tarn::PlayerTeleport::OnAfterTeleport.Invoke();
        else
            Tarn::PlayerRotation::OnAfterRotate.Invoke();
        EXPECT_EQ(HandT().Parent(), nullptr);
        EXPECT_NEAR(Gap(), 0.0f, 1e-4f);
    }
    // A smooth move puts the hand back at its offset from the target.
    HandT().SetPosition(physics->AttachTo->Position() + Vector3(0.0f, 0.03f, 0.0f));
    Tarn::SmoothLocomotion::OnBeforeMove.Invoke();
    // The target moves 1 m forward while the hand sits 3 cm above it. The hand must neither stay 1
    // m behind nor drop onto the target.
    space.SetPosition(space.Position() + Vector3(0.0f, 0.0f, 1.0f));
    Tarn::SmoothLocomotion::OnAfterMove.Invoke();
    EXPECT_NEAR(
        Vec3::Distance(HandT().Position(), physics->AttachTo->Position() + Vector3(0.0f, 0.03f, 0.0f)), 0.0f,
        1e-4f);
}

TEST_F(HandPhysicsTest, SwitchingItOffHandsBackToTheOtherPairAndStopsFollowingTheRig) {
    PhysicalHand();
    physics->SetEnabled(false);
    EXPECT_TRUE(plain->Enabled());
    EXPECT_FALSE(grabber->Enabled());
    // With the component on, this event would put the hand under its target, as the test of the
    // rig's jumps shows.
    Tarn::PlayerTeleport::OnBeforeTeleport.Invoke();
    EXPECT_EQ(HandT().Parent(), nullptr) << "no rig handling while off";
    Tarn::PlayerTeleport::OnAfterTeleport.Invoke();
    physics->SetEnabled(true);
    EXPECT_FALSE(plain->Enabled());
    EXPECT_TRUE(grabber->Enabled());
}

TEST_F(HandPhysicsTest, RemoteGrabberPairsSwitchWithIt) {
    GameObject* own = Make("OwnPointer");
    auto* ownPointer = own->AddComponent<Tarn::RemoteGrabber>();
    GameObject* other = Make("OtherPointer");
    auto* otherPointer = other->AddComponent<Tarn::RemoteGrabber>();
    PhysicalHand([&](HandPhysics& p) {
        // These two follow the same rule as the grabbers: the hand's own pointer is on when the
        // component is on, and the other one has the opposite state.
        p.ThisRemoteGrabber = ownPointer;
        p.DisableRemoteGrabber = otherPointer;
    });
    EXPECT_TRUE(ownPointer->Enabled());
    EXPECT_FALSE(otherPointer->Enabled());
    physics->SetEnabled(false);
    EXPECT_FALSE(ownPointer->Enabled());
    EXPECT_TRUE(otherPointer->Enabled());
}

// A switched-off trigger sensor still hears its trigger and feeds the plain hand's finder, but that
// hand's grabber is off as well: nothing is taken.
TEST_F(HandPhysicsTest, TheSwitchedOffPairFeedsItsFinderButTakesNothing) {
    world->BeginBuild(world->ActiveScene());
    GameObject* sensor = Make("Sensor", &plain->transform());
    auto* body = sensor->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* sphere = sensor->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    // Wide enough to reach the ball, which appears 1 m in front of the hand.
    sphere->radius = 1.5f;
    auto* pointer = sensor->AddComponent<Tarn::RemoteGrabber>();
    pointer->ParentGrabber = plain->GetComponent<Tarn::GrabbablesInTrigger>();
    world->EndBuild();
    GameObject* own = Make("OwnPointer");
    auto* ownPointer = own->AddComponent<Tarn::RemoteGrabber>();
    ownPointer->PhysicsCheckType = Tarn::PhysicsCheckKind::Raycast;
    PhysicalHand([&](HandPhysics& p) {
        p.ThisRemoteGrabber = ownPointer;
        p.DisableRemoteGrabber = pointer;
    });
    // The ball is made only after this check, so when the finder lists it below, it was reported
    // by a sensor that was already off.
    ASSERT_FALSE(pointer->Enabled());
    Grabbable* ball = Cube("Ball", Vector3(0.0f, 1.0f, 1.0f), [](Grabbable& g) { g.RemoteGrabbable = true; });
    Grip(true, 1.0f);
    Step(5);
    EXPECT_EQ(plain->GetComponent<Tarn::GrabbablesInTrigger>()->ValidRemoteGrabbables.Count(), 1u);
    EXPECT_FALSE(plain->RemoteGrabbingItem());
    EXPECT_FALSE(ball->RemoteGrabbing());
    EXPECT_FALSE(ball->BeingHeld);
}

TEST_F(HandPhysicsTest, MissingRequiredPartsAreNamedOnceAndSkipped) {
    // After these settings the fixture's grabber pointer is dead and Body() has nothing to return,
    // so the rest of the test goes through physics alone.
    PhysicalHand([](HandPhysics& p) {
        p.ThisGrabber = nullptr;
        p.HandModel = nullptr;
        // Without a grabber on it, nothing brings the hand a body of its own either.
        DestroyImmediate(p.GetComponent<Tarn::Grabber>());
        DestroyImmediate(p.GetComponent<Rigidbody>());
    });
    // Several steps are run so that a message written each step would be counted more than once.
    Step(5);
    EXPECT_EQ(log.Count("HandPhysics has no grabber set; the hand will not grab."), 1);
    EXPECT_EQ(log.Count("HandPhysics has no hand model set; the hand model is not placed."), 1);
    EXPECT_EQ(log.Count("HandPhysics needs a rigidbody on its object; the hand will not move."), 1);
    EXPECT_FALSE(physics->HoldingObject());
}

TEST_F(HandPhysicsTest, TheModelOffsetFollowsTheHeldHandModel) {
    GameObject* offset = Make("Offset");
    PhysicalHand([&](HandPhysics& p) { p.HandModelOffset = &offset->transform(); });
    Step();
    EXPECT_EQ(offset->transform().Parent(), physics->HandModel.Get()) << "empty: under the model, at zero";
    Cube("Cube", Vector3(0.0f, 1.0f, 0.05f), [](Grabbable& g) { g.GrabPhysics = GrabPhysicsMode::None; });
    Grip(true, 1.0f);
    Step(2);
    ASSERT_TRUE(grabber->HoldingItem());
    EXPECT_EQ(offset->transform().Parent(), grabber->HandsGraphics.Get());
    // HandModel and HandsGraphics are the same transform in this fixture, so the parent is the
    // same empty or holding. The local position tells them apart: it takes over the model's own
    // place under the hand.
    EXPECT_NEAR(Vec3::Distance(offset->transform().LocalPosition(), Vector3(0.0f, 0.0f, -0.02f)), 0.0f,
                1e-5f);
}

}  // namespace
}  // namespace tarn::test
