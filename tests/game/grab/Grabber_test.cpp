/*
 * Drives one right hand with simulated poses, grip and trigger values, steps the world and checks
 * what the hand holds, covering input thresholds, candidate choice, remote grabs and setup. The
 * fixture poses the controller, creates the hand and steps once, so each test begins with a
 * started, empty hand. Input set by Grip or Trigger takes effect at the next step, whereas
 * GrabGrabbable and TryRelease act at once, and several tests check their results without
 * stepping. Cubes placed 0.05 from the hand are within reach; those metres away can be grabbed
 * only by a direct call or as remote candidates.
 */
#include <string>
#include <vector>

#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "tests/support/GrabTest.h"

namespace tarn::test {
namespace {

using Tarn::Grabbable;
using Tarn::Grabber;
using Tarn::GrabButtonKind;
using Tarn::HoldType;

class GrabberTest : public GrabTest {
protected:
    void SetUp() override {
        // Posed before the hand exists, so its first step already happens at the place the cubes
        // are laid out around.
        Pose(true, Vector3(0.0f, 1.0f, 0.0f));
        hand = Hand(true);
        Step();
    }
    bool Holds(const Grabbable* g) const { return hand->HeldGrabbable.Get() == g; }

    Grabber* hand = nullptr;
};

TEST_F(GrabberTest, GripAtTheThresholdsGrabsAndLetsGo) {
    Grabbable* cube = Cube("Cube", Vector3(0.0f, 1.0f, 0.05f));
    const struct {
        float grip;
        bool held;
    } steps[] = {
        {0.899f, false}, {0.9f, true},   // at or above GripAmount grabs
        {0.51f, true},   {0.5f, false},  // at or below ReleaseGripAmount lets go
        {0.89f, false},  {0.6f, false},  // between the two: neither
        {0.9f, true},    {0.7f, true},
    };
    // The rows form one sequence on one hand, so each depends on the state before it: 0.51 stays
    // held because 0.9 grabbed, while 0.6 stays empty because 0.5 let go and nothing has reached
    // 0.9 since.
    for (const auto& s : steps) {
        Grip(true, s.grip);
        Step();
        EXPECT_EQ(Holds(cube), s.held) << s.grip;
        EXPECT_EQ(cube->BeingHeld, s.held) << s.grip;
    }
}

TEST_F(GrabberTest, AHandClosedInEmptyAirTakesNothingUntilItOpens) {
    Grabbable* cube = Cube("Cube", Vector3(0.0f, 1.0f, 1.0f));
    Grip(true, 1.0f);
    // The cube is still a metre away, so the closed hand finds nothing and its grip goes stale
    // within this time.
    StepSeconds(0.6f);
    EXPECT_FALSE(hand->FreshGrip);
    // Brings the cube to 0.05 from the hand, the distance at which a fresh grip would take it.
    Pose(true, Vector3(0.0f, 1.0f, 0.95f));
    Step(5);
    EXPECT_FALSE(hand->HoldingItem());
    // Opening to the release amount makes the grip fresh again but does not grab; that takes a new
    // rise to 0.9.
    Grip(true, 0.5f);
    Step();
    EXPECT_TRUE(hand->FreshGrip);
    EXPECT_FALSE(hand->HoldingItem());
    Grip(true, 0.9f);
    Step();
    EXPECT_TRUE(Holds(cube));
}

TEST_F(GrabberTest, ATriggerObjectIsTakenByTheTriggerHoweverLongItWasHeld) {
    Grabbable* cube = Cube("Cube", Vector3(0.0f, 1.0f, 1.0f), [](Grabbable& g) {
        g.GrabButton = GrabButtonKind::Trigger;
        g.Grabtype = HoldType::HoldDown;
    });
    Trigger(true, 1.0f);
    Grip(true, 1.0f);
    // Longer than the 0.6 s that makes a closed grip go stale in the test above, yet the trigger
    // still takes the cube when it comes into reach.
    StepSeconds(1.0f);
    Pose(true, Vector3(0.0f, 1.0f, 0.95f));
    Step(2);
    EXPECT_TRUE(Holds(cube));
    Grip(true, 0.0f);
    Step();
    EXPECT_TRUE(Holds(cube)) << "the grip plays no part for a trigger object";
    Trigger(true, 0.5f);
    Step();
    EXPECT_FALSE(Holds(cube));
}

TEST_F(GrabberTest, ToggleTakesOnThePressEdgeAndLetsGoOnTheNext) {
    Grabbable* cube =
        Cube("Cube", Vector3(0.0f, 1.0f, 0.05f), [](Grabbable& g) { g.Grabtype = HoldType::Toggle; });
    const struct {
        float grip;
        bool held;
    } steps[] = {
        {0.19f, false}, {0.2f, true},   // the bridge's press edge, not GripAmount
        {1.0f, true},   {0.0f, true},   // opening the hand keeps it
        {0.19f, true},  {0.2f, false},  // the next press lets go
        {0.0f, false},  {0.2f, true},
    };
    // An edge needs the value to fall below 0.2 first: the hand reopens to 0.19 before the press
    // that lets go, and to 0.0 before the press that takes the cube again.
    for (const auto& s : steps) {
        Grip(true, s.grip);
        Step();
        EXPECT_EQ(Holds(cube), s.held) << s.grip;
    }
}

TEST_F(GrabberTest, GripOrTriggerTakesTheLargerValueAndEitherEdge) {
    Grabbable* cube = Cube("Cube", Vector3(0.0f, 1.0f, 0.05f),
                           [](Grabbable& g) { g.GrabButton = GrabButtonKind::GripOrTrigger; });
    Trigger(true, 0.95f);
    Step();
    EXPECT_TRUE(Holds(cube));
    // The trigger drops out and the grip takes over in the same step, so the larger value goes
    // from 0.95 to 0.6 and never falls to the release amount of 0.5. The later 0.4 does.
    Trigger(true, 0.0f);
    Grip(true, 0.6f);
    Step();
    EXPECT_TRUE(Holds(cube)) << "0.6 is above the release amount";
    Grip(true, 0.4f);
    Step();
    EXPECT_FALSE(Holds(cube));
}

TEST_F(GrabberTest, ForceGrabBeatsForceRelease) {
    Grabbable* cube = Cube("Cube", Vector3(0.0f, 1.0f, 0.05f));
    // Neither grip nor trigger is touched here, so the two flags alone decide. With both set the
    // cube stays held through all ten steps, and clearing ForceGrab lets ForceRelease drop it on
    // the next one.
    hand->ForceGrab = true;
    hand->ForceRelease = true;
    Step(10);
    EXPECT_TRUE(Holds(cube));
    hand->ForceGrab = false;
    Step();
    EXPECT_FALSE(Holds(cube));
    Step(3);
    EXPECT_FALSE(Holds(cube)) << "ForceRelease keeps the hand empty";
}

TEST_F(GrabberTest, InheritOnBothSidesWarnsOnEveryResolutionAndActsAsHoldDownGrip) {
    const std::string warning =
        "Inherit found on both Grabber and Grabbable. Consider updating the Grabber's DefaultHoldType";
    hand->DefaultHoldType = HoldType::Inherit;
    hand->DefaultGrabButton = GrabButtonKind::Inherit;
    Grabbable* cube = Cube("Cube", Vector3(0.0f, 1.0f, 0.05f));
    Step();  // the finder picks it
    // Drops the warnings logged up to the first pick, so the count covers exactly five frames with
    // two warnings each.
    log.Clear();
    Step(5);
    // The hold type and the button, each frame the empty hand checks its pick.
    EXPECT_EQ(log.Count(warning), 10);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, warning));
    // The fallback follows the usual hold-down thresholds: 0.9 takes the cube and 0.5 lets it go.
    Grip(true, 0.9f);
    Step();
    EXPECT_TRUE(Holds(cube));
    Grip(true, 0.5f);
    Step();
    EXPECT_FALSE(Holds(cube));
}

TEST_F(GrabberTest, ASideNoneHandNeverGrabsByInput) {
    hand->HandSide = Tarn::ControllerHand::None;
    Cube("Cube", Vector3(0.0f, 1.0f, 0.05f));
    // Both controllers are squeezed, so the hand would grab if it fell back to either side's
    // input.
    Grip(true, 1.0f);
    Grip(false, 1.0f);
    Step(3);
    EXPECT_FALSE(hand->HoldingItem());
}

TEST_F(GrabberTest, ANearCandidateBeatsANearerRemoteOne) {
    // A long plank reaches into the hand while its origin stays half a metre away.
    Grabbable* plank = Cube("Plank", Vector3(0.0f, 1.0f, 0.5f));
    // Half of 0.95 lies in front of the origin at z = 0.5, so the near end reaches z = 0.025. The
    // ball at 0.3 is nearer than the plank's origin but counts only as a remote candidate.
    plank->GetComponent<BoxCollider>()->size = Vector3(0.1f, 0.1f, 0.95f);
    Grabbable* ball = Cube("Ball", Vector3(0.3f, 1.0f, 0.0f), [](Grabbable& g) { g.RemoteGrabbable = true; });
    // Registers the ball as a remote candidate directly, so the test needs nothing in the scene to
    // detect it.
    hand->GrabsInTrigger()->AddValidRemoteGrabbable(ball->GetComponent<Collider>(), ball);
    Step();
    EXPECT_EQ(hand->GrabsInTrigger()->ClosestGrabbable.Get(), plank);
    EXPECT_EQ(hand->GrabsInTrigger()->ClosestRemoteGrabbable.Get(), nullptr);
    Grip(true, 1.0f);
    Step();
    EXPECT_TRUE(Holds(plank));
    EXPECT_FALSE(hand->RemoteGrabbingItem());
}

TEST_F(GrabberTest, ClosestCandidateCallbacksRunNoLongerThenBecomes) {
    Grabbable* a = Cube("A", Vector3(0.0f, 1.0f, 0.05f));
    Grabbable* b = Cube("B", Vector3(0.0f, 1.0f, 1.05f));
    Journal(a->gameObject(), "A");
    Journal(b->gameObject(), "B");
    // Each change is reported twice, first with Right and then with RightHand, so one new
    // candidate gives two journal entries.
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:OnBecomesClosestGrabbable(Right)",
                                                 "A:OnBecomesClosestGrabbable(RightHand)"}));
    EXPECT_EQ(a->GetClosestGrabber(), hand);
    journal.clear();
    // The hand is now 0.95 from A and 0.05 from B, so the candidate changes from one to the other.
    // A must hear that it lost the place before B hears that it won it.
    Pose(true, Vector3(0.0f, 1.0f, 1.0f));
    Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "A:OnNoLongerClosestGrabbable(Right)", "A:OnNoLongerClosestGrabbable(RightHand)",
                           "B:OnBecomesClosestGrabbable(Right)", "B:OnBecomesClosestGrabbable(RightHand)"}));
    EXPECT_EQ(a->GetClosestGrabber(), nullptr);
    EXPECT_EQ(b->GetClosestGrabber(), hand);
}

TEST_F(GrabberTest, ACandidateFoundWhileHoldingIsAnnouncedOnlyLater) {
    Grabbable* held = Cube("Held", Vector3(0.0f, 1.0f, 0.05f));
    // Keeps the grip closed, since an open hand would let go of the held cube during the steps
    // below.
    Grip(true, 1.0f);
    hand->GrabGrabbable(held);
    Grabbable* other = Cube("Other", Vector3(0.0f, 1.0f, -0.04f));
    Journal(other->gameObject(), "O");
    Step(3);
    // The finder keeps choosing candidates while the hand is full, but the chosen object gets no
    // callback and does not yet name this hand as its closest grabber.
    EXPECT_EQ(hand->GrabsInTrigger()->ClosestGrabbable.Get(), other) << "the held one is not grabbable again";
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(other->GetClosestGrabber(), nullptr);
}

TEST_F(GrabberTest, ARemoteGrabTimesOutAfterFiveSeconds) {
    // A flick grab waits for the wrist, so nothing arrives by itself.
    Grabbable* ball = Cube("Ball", Vector3(0.0f, 1.0f, 1.5f), [](Grabbable& g) {
        g.RemoteGrabbable = true;
        g.RemoteGrabMechanic = Tarn::RemoteGrabMode::Flick;
    });
    hand->GrabsInTrigger()->AddValidRemoteGrabbable(ball->GetComponent<Collider>(), ball);
    Grip(true, 1.0f);
    // A quarter second is exact in binary, so twenty steps add up to exactly 5.0 and rounding
    // cannot move the limit. The grab outlasts 5.0 s and ends on the step that goes past it.
    const float frame = 0.25f;
    world->Step(frame);
    ASSERT_TRUE(hand->RemoteGrabbingItem());
    EXPECT_EQ(hand->RemoteGrabbingGrabbable(), ball);
    EXPECT_TRUE(ball->RemoteGrabbing());
    EXPECT_EQ(ball->FlyingToGrabber(), hand);
    for (int i = 0; i < 20; ++i) world->Step(frame);
    EXPECT_TRUE(hand->RemoteGrabbingItem()) << "held at 5.0 s";
    world->Step(frame);
    EXPECT_FALSE(hand->RemoteGrabbingItem()) << "ended at 5.25 s";
    EXPECT_FALSE(ball->RemoteGrabbing());
    EXPECT_EQ(ball->FlyingToGrabber(), nullptr);
}

TEST_F(GrabberTest, WhileARemoteGrabRunsOnlyItsObjectEntersTheHand) {
    Grabbable* ball = Cube("Ball", Vector3(0.0f, 1.0f, 1.5f), [](Grabbable& g) {
        g.RemoteGrabbable = true;
        g.CanDropMidGrab = true;
        g.RemoteGrabMechanic = Tarn::RemoteGrabMode::Flick;
    });
    Grabbable* other = Cube("Other", Vector3(0.0f, 3.0f, 0.0f));
    hand->GrabsInTrigger()->AddValidRemoteGrabbable(ball->GetComponent<Collider>(), ball);
    Grip(true, 1.0f);
    Step();
    ASSERT_TRUE(hand->RemoteGrabbingItem());
    // A direct grab of another object is ignored while the ball is on its way and does not cancel
    // the remote grab. Grabbing the ball itself completes it and clears the remote state on both
    // the hand and the ball.
    hand->GrabGrabbable(other);
    EXPECT_FALSE(hand->HoldingItem());
    EXPECT_TRUE(hand->RemoteGrabbingItem());
    hand->GrabGrabbable(ball);
    EXPECT_TRUE(Holds(ball));
    EXPECT_FALSE(hand->RemoteGrabbingItem());
    EXPECT_FALSE(ball->RemoteGrabbing());
}

TEST_F(GrabberTest, OpeningTheHandCancelsARemoteGrabOnlyWhenTheObjectAllowsIt) {
    for (const bool canDrop : {false, true}) {
        Grabbable* ball = Cube("Ball", Vector3(0.0f, 1.0f, 1.5f), [&](Grabbable& g) {
            g.RemoteGrabbable = true;
            g.CanDropMidGrab = canDrop;
            g.RemoteGrabMechanic = Tarn::RemoteGrabMode::Flick;
        });
        hand->GrabsInTrigger()->AddValidRemoteGrabbable(ball->GetComponent<Collider>(), ball);
        Grip(true, 1.0f);
        Step();
        ASSERT_TRUE(hand->RemoteGrabbingItem());
        Grip(true, 0.0f);
        Step();
        EXPECT_EQ(hand->RemoteGrabbingItem(), !canDrop) << canDrop;
        // In the first pass the remote grab is still running, because the ball does not allow a
        // mid-grab drop. It is ended here so that the second pass starts with an idle hand and a
        // new ball.
        hand->ResetRemoteGrabbing();
        DestroyImmediate(&ball->gameObject());
        Step();
    }
}

TEST_F(GrabberTest, GrabbingAnotherObjectLetsGoOfTheHeldOneFirst) {
    Grabbable* first = Cube("First", Vector3(0.0f, 3.0f, 0.0f));
    Grabbable* second = Cube("Second", Vector3(0.0f, 4.0f, 0.0f));
    // The cubes are metres above the hand, so a direct grab does not depend on reach. Nothing is
    // stepped, so the swap must be complete when the second call returns.
    hand->GrabGrabbable(first);
    hand->GrabGrabbable(second);
    EXPECT_TRUE(Holds(second));
    EXPECT_FALSE(first->BeingHeld);
    EXPECT_TRUE(second->BeingHeld);
}

// An object that cannot be dropped keeps the hand: a second grab would leave it held, fed this hand's
// input, with no primary holder.
TEST_F(GrabberTest, AGrabIsRefusedWhileTheHeldObjectCannotBeDropped) {
    Grabbable* stuck = Cube("Stuck", Vector3(0.0f, 3.0f, 0.0f), [](Grabbable& g) { g.CanBeDropped = false; });
    Grabbable* other = Cube("Other", Vector3(0.0f, 4.0f, 0.0f));
    int grabEvents = 0;
    // Counts completed grabs: one for the stuck object and none for the refused one.
    hand->onGrabEvent.AddListener([&](Grabbable*) { ++grabEvents; });
    hand->GrabGrabbable(stuck);
    hand->GrabGrabbable(other);
    EXPECT_TRUE(Holds(stuck));
    EXPECT_EQ(stuck->GetPrimaryGrabber(), hand);
    EXPECT_FALSE(other->BeingHeld);
    EXPECT_EQ(grabEvents, 1);
    // The grip has been open all along, so the steps below apply ordinary release input and the
    // flag together.
    hand->ForceRelease = true;
    Step(2);
    EXPECT_TRUE(Holds(stuck)) << "release input and ForceRelease keep it too";
}

TEST_F(GrabberTest, StartSetsUpTheHand) {
    GameObject* bare = Make("Bare");
    auto* g = bare->AddComponent<Grabber>();
    // Set before the first step, because the tracker checked below has to carry the same side once
    // the hand has started.
    g->HandSide = Tarn::ControllerHand::Right;
    Step();
    auto* body = bare->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr) << "the grab joint brings a body";
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(body->useGravity);
    EXPECT_EQ(body->collisionDetectionMode, CollisionDetectionMode::ContinuousSpeculative);
    auto* joint = bare->GetComponent<ConfigurableJoint>();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->rotationDriveMode, RotationDriveMode::Slerp);
    ASSERT_TRUE(g->velocityTracker);
    EXPECT_EQ(g->velocityTracker->controllerHand, Tarn::ControllerHand::Right);
    const Vector3 start = bare->transform().Position();
    Step(45);
    EXPECT_NEAR(Vec3::Distance(bare->transform().Position(), start), 0.0f, 1e-5f) << "it does not fall";

    EXPECT_TRUE(hand->GrabsInTrigger()->CheckRemoteGrabbables);
    EXPECT_EQ(hand->GetComponent<Rigidbody>()->collisionDetectionMode,
              CollisionDetectionMode::ContinuousSpeculative);
}

TEST_F(GrabberTest, HandGraphicsAreHiddenAndPutBack) {
    GameObject* model = Make("Model");
    // The callback parents the model and sets its offset while the hand is being configured, so
    // the step below can record that offset as the place to put the model back.
    Grabber* left = Hand(false, [&](Grabber& g) {
        model->transform().SetParent(&g.transform(), false);
        model->transform().SetLocalPosition(Vector3(0.01f, 0.02f, 0.03f));
        g.HandsGraphics = &model->transform();
    });
    Grabbable* hidden =
        Cube("Hidden", Vector3(0.0f, 3.0f, 0.0f), [](Grabbable& g) { g.HideHandGraphics = true; });
    Step();
    EXPECT_NEAR(Vec3::Distance(left->handsGraphicsGrabberOffset(), Vector3(0.01f, 0.02f, 0.03f)), 0.0f,
                1e-6f);
    left->GrabGrabbable(hidden);
    EXPECT_FALSE(model->ActiveSelf());
    left->TryRelease();
    EXPECT_TRUE(model->ActiveSelf());
    // Being visible again is not enough: the model must also have its old parent and local offset,
    // or it would sit wrongly in the hand after each hidden hold.
    EXPECT_EQ(model->transform().Parent(), &left->transform());
    EXPECT_NEAR(Vec3::Distance(model->transform().LocalPosition(), Vector3(0.01f, 0.02f, 0.03f)), 0.0f,
                1e-6f);
}

TEST_F(GrabberTest, EquipOnStartPutsTheObjectInTheHand) {
    Grabbable* sword = Cube("Sword", Vector3(0.0f, 3.0f, 0.0f));
    Grip(false, 1.0f);  // an open hand would let go at once
    // The sword lies two metres above the hand, so it can only get there through the equip
    // setting, not by reach.
    Grabber* left = Hand(false, [&](Grabber& g) { g.EquipGrabbableOnStart = sword; });
    Step();
    EXPECT_EQ(left->HeldGrabbable.Get(), sword);
    EXPECT_FALSE(left->FreshGrip);
}

}  // namespace
}  // namespace tarn::test
