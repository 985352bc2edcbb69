/*
 * Checks that a held object keeps its place in the hand while the rig jumps. Each test grabs a
 * cube, raises the rig's before event by hand, usually shifts the tracking space, raises the after
 * event and compares where the cube sits. The cube is carried either by parenting it to the hand
 * for the jump or by putting its position back afterwards, and the grab's physics mode decides
 * which. The rig events are static and shared by every listener, so a handler has to leave them
 * when its object is dropped.
 */
#include "game/rig/PlayerRotation.h"
#include "game/rig/PlayerTeleport.h"
#include "game/rig/SmoothLocomotion.h"
#include "tests/support/GrabTest.h"

namespace tarn::test {
namespace {

using Tarn::Grabbable;
using Tarn::GrabPhysicsMode;
using Tarn::PlayerRotation;
using Tarn::PlayerTeleport;
using Tarn::SmoothLocomotion;

class PoseLockTest : public GrabTest {
protected:
    // The grip closes before anything is grabbed and stays closed, so the steps inside Held run
    // with the hand still gripping.
    void SetUp() override {
        Pose(true, Vector3(0.0f, 1.0f, 0.0f));
        hand = Hand(true);
        space = &GameObject::Find("TrackingSpace")->transform();
        Grip(true, 1.0f);
        Step();
    }
    // Calls GrabGrabbable directly, so no trigger contact is needed to start the hold. The extra
    // settings run after the mode is set and can therefore override it.
    Grabbable* Held(GrabPhysicsMode mode, const std::function<void(Grabbable&)>& settings = {}) {
        Grabbable* g = Cube("Held", Vector3(0.0f, 1.0f, 0.05f), [&](Grabbable& c) {
            c.GrabPhysics = mode;
            if (settings) settings(c);
        });
        hand->GrabGrabbable(g);
        Step(3);  // the hold settles and knows its hand
        return g;
    }
    // Where the object sits in the hand's space.
    Vector3 InHand(const Grabbable& g) const {
        // Equal values before and after a jump mean the object travelled with the hand, wherever
        // the rig now stands. Only position is compared; a turn of the object about its own origin
        // would not show.
        return hand->transform().InverseTransformPoint(g.transform().Position());
    }

    Tarn::Grabber* hand = nullptr;
    // Tests move or turn this between the before and after events, in place of a real turn, move
    // or teleport.
    Transform* space = nullptr;
};

TEST_F(PoseLockTest, ASnapTurnCarriesTheObjectInTheHandAndGivesItsParentBack) {
    Grabbable* cube = Held(GrabPhysicsMode::Velocity);
    const Vector3 before = InHand(*cube);
    // No physics step runs from here to the end of the test, so the handlers alone must keep the
    // cube in place; the hold's own forces get no chance to pull it back.
    PlayerRotation::OnBeforeRotate.Invoke();
    EXPECT_EQ(cube->transform().Parent(), &hand->transform());
    space->SetRotation(Quat::Euler(0.0f, 90.0f, 0.0f));
    PlayerRotation::OnAfterRotate.Invoke();
    EXPECT_EQ(cube->transform().Parent(), nullptr);
    EXPECT_NEAR(Vec3::Distance(InHand(*cube), before), 0.0f, 1e-4f);
}

TEST_F(PoseLockTest, ASmoothMovePutsTheObjectBackRelativeToTheHand) {
    Grabbable* cube = Held(GrabPhysicsMode::Velocity);
    const Vector3 before = InHand(*cube);
    // Unlike a turn, a smooth move leaves the parent alone, so the after event has to restore the
    // position from the offset to the hand.
    SmoothLocomotion::OnBeforeMove.Invoke();
    EXPECT_EQ(cube->transform().Parent(), nullptr) << "only the position is held";
    space->SetPosition(Vector3(1.0f, 0.0f, 0.0f));
    SmoothLocomotion::OnAfterMove.Invoke();
    EXPECT_NEAR(Vec3::Distance(InHand(*cube), before), 0.0f, 1e-4f);
}

TEST_F(PoseLockTest, AKinematicObjectParentedToTheHandsRidesThroughAMove) {
    Grabbable* cube = Held(GrabPhysicsMode::Kinematic, [](Grabbable& g) { g.ParentToHands = true; });
    ASSERT_EQ(cube->transform().Parent(), &hand->transform());
    // With the parent cleared first, finding the hand as parent below can only be the work of the
    // before handler. The after event then returns the parent the cube had at that moment, which
    // is none.
    cube->transform().SetParent(nullptr, true);  // as if something had taken it out
    SmoothLocomotion::OnBeforeMove.Invoke();
    EXPECT_EQ(cube->transform().Parent(), &hand->transform()) << "locked with rotation";
    SmoothLocomotion::OnAfterMove.Invoke();
    EXPECT_EQ(cube->transform().Parent(), nullptr);
}

TEST_F(PoseLockTest, AFixedJointHoldIsLockedThroughTeleportsAndTurnsButNotMoves) {
    Grabbable* cube = Held(GrabPhysicsMode::FixedJoint);
    const Vector3 where = cube->transform().Position();
    SmoothLocomotion::OnBeforeMove.Invoke();
    space->SetPosition(Vector3(1.0f, 0.0f, 0.0f));
    SmoothLocomotion::OnAfterMove.Invoke();
    EXPECT_NEAR(Vec3::Distance(cube->transform().Position(), where), 0.0f, 1e-5f)
        << "the joint follows by itself";

    // Measured afresh, because the move above was deliberately not compensated and no step has let
    // the joint catch up. The teleport must preserve whatever offset there is now.
    const Vector3 before = InHand(*cube);
    PlayerTeleport::OnBeforeTeleport.Invoke();
    EXPECT_EQ(cube->transform().Parent(), &hand->transform());
    space->SetPosition(Vector3(5.0f, 0.0f, 5.0f));
    PlayerTeleport::OnAfterTeleport.Invoke();
    EXPECT_EQ(cube->transform().Parent(), nullptr);
    EXPECT_NEAR(Vec3::Distance(InHand(*cube), before), 0.0f, 1e-4f);
}

TEST_F(PoseLockTest, HandlersAreAddedOnceAndGoWithTheDrop) {
    const struct {
        GrabPhysicsMode mode;
        size_t moveHandlers;
    } cases[] = {
        {GrabPhysicsMode::Velocity, 1}, {GrabPhysicsMode::FixedJoint, 0}, {GrabPhysicsMode::None, 0}};
    for (const auto& c : cases) {
        // Counts are compared with a baseline taken in each round, since other listeners may
        // already be on these shared events.
        const size_t teleport = PlayerTeleport::OnBeforeTeleport.Count();
        const size_t turn = PlayerRotation::OnAfterRotate.Count();
        const size_t move = SmoothLocomotion::OnBeforeMove.Count();
        Grabbable* cube = Held(c.mode);
        // The grab has already subscribed, so this second call must add nothing: a velocity hold
        // still shows one handler more on each event, not two.
        cube->SubscribeToMoveEvents();
        const size_t jump = c.mode == GrabPhysicsMode::None ? 0 : 1;
        EXPECT_EQ(PlayerTeleport::OnBeforeTeleport.Count(), teleport + jump) << static_cast<int>(c.mode);
        EXPECT_EQ(PlayerRotation::OnAfterRotate.Count(), turn + jump);
        EXPECT_EQ(SmoothLocomotion::OnBeforeMove.Count(), move + c.moveHandlers);
        // The counts must be back at the baseline before the cube is destroyed, or the events
        // would keep handlers for an object that is gone.
        hand->TryRelease();
        EXPECT_EQ(PlayerTeleport::OnBeforeTeleport.Count(), teleport);
        EXPECT_EQ(PlayerRotation::OnAfterRotate.Count(), turn);
        EXPECT_EQ(SmoothLocomotion::OnBeforeMove.Count(), move);
        DestroyImmediate(&cube->gameObject());
    }
}

TEST_F(PoseLockTest, ADroppedObjectIgnoresTheRigsJumps) {
    Grabbable* cube = Held(GrabPhysicsMode::Velocity);
    PlayerRotation::OnBeforeRotate.Invoke();
    // The drop falls between the two halves of a turn, while the cube is still parented to the
    // hand. The drop itself must undo that, because the after event that follows no longer
    // concerns this cube.
    hand->TryRelease();
    EXPECT_EQ(cube->transform().Parent(), nullptr) << "the drop puts it back where it came from";
    PlayerRotation::OnAfterRotate.Invoke();
    PlayerRotation::OnBeforeRotate.Invoke();
    EXPECT_EQ(cube->transform().Parent(), nullptr);
    PlayerRotation::OnAfterRotate.Invoke();
}

TEST_F(PoseLockTest, TheCountedLockParentsUntilReleased) {
    Grabbable* cube = Held(GrabPhysicsMode::Velocity);
    StepSeconds(0.2f);
    cube->RequestLockGrabbable();
    cube->RequestLockGrabbable();
    EXPECT_EQ(cube->transform().Parent(), &hand->transform());
    // Requests and releases need not pair up: two requests followed by one unlock leave no lock,
    // not one.
    cube->RequestUnlockGrabbable();
    EXPECT_EQ(cube->transform().Parent(), nullptr) << "one release undoes every request";
}

}  // namespace
}  // namespace tarn::test
