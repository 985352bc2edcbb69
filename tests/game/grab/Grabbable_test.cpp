/*
 * Runs whole grabs and releases with two hands and checks the order of callbacks, the throw, the
 * rules for a second hand and what a drop puts back. A test usually builds a cube with Cube or
 * Probed, sets its fields in the settings callback, grabs it with GrabGrabbable, and lets go
 * through TryRelease or by opening the grip and stepping the world. The probe and the hands'
 * listeners write to the same journal, so their order can be compared; tests clear it just before
 * the part they check.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/physics/FixedJoint.h"
#include "game/grab/GrabPoint.h"
#include "game/rig/TarnPlayerController.h"
#include "game/weapons/Projectile.h"
#include "tests/support/GrabTest.h"

namespace tarn::test {

// Notes what the object and its holder look like at the moment each callback runs.
class ReleaseProbe : public Tarn::GrabbableEvents {
public:
    // Must be set before the first grab, because both callbacks write through it without a check.
    // Probed does so as soon as it has added the component.
    std::vector<std::string>* journal = nullptr;
    // This field and the three below start at values that the checks reject, so a release that
    // never reached the probe cannot pass.
    Vector3 velocityAtRelease{-1.0f};
    float dropTimeAtRelease = -1.0f;
    Vector3 grabberEulerAtRelease{-1.0f};
    bool beingHeldAtRelease = true;

    void OnGrab(Tarn::Grabber* grabber) override {
        // Stores the holder that OnRelease reads further down.
        GrabbableEvents::OnGrab(grabber);
        journal->push_back("OnGrab(" + grabber->gameObject().name + ")");
    }
    void OnRelease() override {
        journal->push_back("OnRelease");
        // Read inside the callback, this is the speed the object had while carried, since the
        // throw is applied after the callbacks.
        velocityAtRelease = GetComponent<Rigidbody>()->velocity();
        dropTimeAtRelease = grabbable->LastDropTime;
        // At teardown the hands may be gone before the object.
        if (holdingGrabber) grabberEulerAtRelease = holdingGrabber->transform().LocalEulerAngles();
        beingHeldAtRelease = grabbable->BeingHeld;
    }
};
TARN_REGISTER_COMPONENT(ReleaseProbe);

namespace {

using Tarn::Grabbable;
using Tarn::Grabber;
using Tarn::GrabMechanicKind;
using Tarn::GrabPhysicsMode;
using Tarn::SecondGrabBehavior;
using Tarn::TwoHandedDropMode;

class GrabbableTest : public GrabTest {
protected:
    void SetUp() override { TwoGrippingHands(0.5f); }
    // A cube whose probe is there when it is created, as a scene's components are.
    Grabbable* Probed(const std::string& name, const Vector3& position,
                      const std::function<void(Grabbable&)>& settings = {}) {
        return Cube(name, position, [&](Grabbable& g) {
            // The probe is added in the setup callback, ahead of the test's own settings. A
            // component added once the cube exists would get no grab or release calls, as a later
            // test shows. The member points to the newest probe only.
            probe = g.gameObject().AddComponent<ReleaseProbe>();
            probe->journal = &journal;
            // The default argument is an empty std::function, and calling an empty one throws.
            if (settings) settings(g);
        });
    }
    void Listen(Grabber& g) {
        // The name is captured by value because the listeners outlive this call.
        const std::string side = g.gameObject().name;
        g.onGrabEvent.AddListener([this, side](Grabbable*) { journal.push_back(side + ".onGrabEvent"); });
        g.onAfterGrabEvent.AddListener(
            [this, side](Grabbable*) { journal.push_back(side + ".onAfterGrabEvent"); });
        g.onReleaseEvent.AddListener(
            [this, side](Grabbable*) { journal.push_back(side + ".onReleaseEvent"); });
    }
    // A grab point child at a local pose.
    Transform* Point(Grabbable& g, const Vector3& local, const Vector3& euler) {
        GameObject* p = Make("Point", &g.transform());
        p->transform().SetLocalPosition(local);
        p->transform().SetLocalEulerAngles(euler);
        // The point is a plain transform in the list. A test that needs hand poses adds the
        // GrabPoint component itself.
        g.GrabPoints.push_back(&p->transform());
        return &p->transform();
    }

    // A new world in which a grabbable is made before the hands.
    void FreshWorldWithObjectFirst() {
        // The old world is destroyed before the new one is built; assigning over it would have
        // both alive for a moment. Everything a test holds from the old world is dead after this,
        // including listeners, so the hands and the bridge are fetched again below.
        world.reset();
        world = std::make_unique<World>();
        MakeRig();
        bridge = Tarn::InputBridge::Instance();
        bridge->CheckFixedDeltaTime = false;
        Time::SetFixedDeltaTime(kFrame);
        // Made ahead of the hands on purpose, as the quit test needs it to be torn down while they
        // still exist.
        first = Cube("First", Vector3(0.0f, 3.0f, 0.0f));
        right = Hand(true);
        left = Hand(false);
        // An open grip would drop the object on the next step, so the right hand is closed before
        // anything is grabbed.
        Grip(true, 1.0f);
        Step();
    }

    Grabbable* first = nullptr;
    ReleaseProbe* probe = nullptr;
};

TEST_F(GrabbableTest, GrabAndReleaseRunInTheirFixedOrder) {
    // Held by velocity steering, it moves with the hand at the hand's speed until the throw doubles it.
    Grabbable* cube = Probed("Cube", Vector3(0.0f, 1.0f, -0.02f),
                             [](Grabbable& g) { g.GrabMechanic = GrabMechanicKind::Snap; });
    // The point is turned 90 degrees about y, so the hand has to turn by -90 to match it, which is
    // checked after the grab.
    Point(*cube, Vector3(0.0f, 0.0f, 0.02f), Vector3(0.0f, 90.0f, 0.0f));
    Listen(*right);
    right->GrabGrabbable(cube);
    EXPECT_EQ(journal, (std::vector<std::string>{"RightHand.onGrabEvent", "OnGrab(RightHand)",
                                                 "RightHand.onAfterGrabEvent"}));
    EXPECT_LT(Quat::Angle(right->transform().LocalRotation(), Quat::Euler(0.0f, -90.0f, 0.0f)), 0.01f)
        << "the hand turns to line the grab point up";

    // The hand moves at 1 m/s; the tracker averages it.
    for (int i = 1; i <= 6; ++i) {
        // Each frame adds kFrame metres in kFrame seconds, which makes 1 m/s whatever the frame
        // length.
        Pose(true, Vector3(i * kFrame, 1.0f, 0.0f));
        Step();
    }
    journal.clear();
    // A seventh equal move in the frame of the release. A hand that stopped here would pull the
    // average below 1 m/s.
    Pose(true, Vector3(7 * kFrame, 1.0f, 0.0f));  // still moving as it opens
    Grip(true, 0.0f);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"RightHand.onReleaseEvent", "OnRelease"}));
    EXPECT_EQ(probe->dropTimeAtRelease, Time::GameTime()) << "stamped before OnRelease";
    EXPECT_NEAR(Vec3::Magnitude(probe->grabberEulerAtRelease), 0.0f, 1e-4f) << "turned back before OnRelease";
    EXPECT_FALSE(probe->beingHeldAtRelease);
    // The probe must have seen about 1, the carried speed, while the body ends at 2. Had the throw
    // come before the callback, the probe would have read 2. The tolerance is wide because a
    // steered body only follows the hand.
    EXPECT_NEAR(probe->velocityAtRelease.x, 1.0f, 0.3f) << "the throw comes last";
    const Vector3 thrown = cube->GetComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(thrown.x, 2.0f, 0.01f) << "the hand's 1 m/s times the throw multiplier";
    EXPECT_EQ(right->LastDropTime, Time::GameTime());
}

TEST_F(GrabbableTest, SwapHandsReleasesThenGrabsOnce) {
    Grabbable* cube = Probed("Cube", Vector3(0.0f, 3.0f, 0.0f),
                             [](Grabbable& g) { g.SecondaryGrabBehavior = SecondGrabBehavior::SwapHands; });
    right->GrabGrabbable(cube);
    journal.clear();
    EXPECT_TRUE(cube->IsGrabbable()) << "a held SwapHands object can be taken";
    // Nobody tells the right hand to let go: the left hand's grab does it, and the release is
    // reported before the new grab.
    left->GrabGrabbable(cube);
    EXPECT_EQ(journal, (std::vector<std::string>{"OnRelease", "OnGrab(LeftHand)"}));
    EXPECT_FALSE(right->HoldingItem());
    EXPECT_EQ(cube->GetPrimaryGrabber(), left);
    EXPECT_EQ(cube->HeldByGrabbers().size(), 1u);
}

TEST_F(GrabbableTest, TheOtherHandAfterThePrimaryLetsGoOfATwoHandedHold) {
    const struct {
        TwoHandedDropMode mode;
        // True where the left hand still has the object after the right one lets go. It then
        // becomes the primary grabber, in the None case without an OnGrab.
        bool leftHolds;
        // The lines expected after the right hand lets go. None reports one release, Transfer adds
        // a grab by the left hand, and Drop reports a release for each of the two hands.
        std::vector<std::string> journal;
    } cases[] = {
        {TwoHandedDropMode::None, true, {"OnRelease"}},
        {TwoHandedDropMode::Transfer, true, {"OnRelease", "OnGrab(LeftHand)"}},
        {TwoHandedDropMode::Drop, false, {"OnRelease", "OnRelease"}},
    };
    for (const auto& c : cases) {
        Grabbable* staff = Probed("Staff", Vector3(0.0f, 3.0f, 0.0f), [&](Grabbable& g) {
            g.SecondaryGrabBehavior = SecondGrabBehavior::DualGrab;
            g.TwoHandedDropBehavior = c.mode;
            // With a joint hold the released hand carries a FixedJoint, so its removal can be
            // checked.
            g.GrabPhysics = GrabPhysicsMode::FixedJoint;
        });
        right->GrabGrabbable(staff);
        left->GrabGrabbable(staff);
        EXPECT_TRUE(staff->BeingHeldWithTwoHands());
        EXPECT_EQ(journal, (std::vector<std::string>{"OnGrab(RightHand)"}))
            << "the second hand raises nothing";
        journal.clear();
        right->TryRelease();
        EXPECT_EQ(journal, c.journal) << static_cast<int>(c.mode);
        EXPECT_FALSE(right->HoldingItem());
        EXPECT_EQ(left->HeldGrabbable.Get() == staff, c.leftHolds) << static_cast<int>(c.mode);
        EXPECT_EQ(staff->BeingHeld, c.leftHolds);
        EXPECT_EQ(staff->GetPrimaryGrabber(), c.leftHolds ? left : nullptr);
        EXPECT_EQ(right->GetComponent<FixedJoint>(), nullptr) << "the released hand's joint is gone";
        // Empties the left hand where it still holds the staff. That release writes to the
        // journal, so the clearing has to follow it, or the next case would start with an extra
        // line.
        left->TryRelease();
        journal.clear();
        DestroyImmediate(&staff->gameObject());
    }
}

TEST_F(GrabbableTest, AComponentAddedLaterHearsNoGrabOrRelease) {
    Grabbable* cube = Cube("Cube", Vector3(0.0f, 1.0f, 0.05f));
    // The journal goes on once the cube is complete, which is the difference from Probed.
    Journal(cube->gameObject(), "late");
    // The hand opens and waits near the cube, which makes the cube its closest grabbable. Closing
    // the grip further down then picks it up.
    Grip(true, 0.0f);
    Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"late:OnBecomesClosestGrabbable(Right)",
                                                 "late:OnBecomesClosestGrabbable(RightHand)"}));
    journal.clear();
    Grip(true, 1.0f);
    Step();
    ASSERT_TRUE(cube->BeingHeld);
    Grip(true, 0.0f);
    Step();
    ASSERT_FALSE(cube->BeingHeld);
    // Looks for the two names instead of comparing the whole journal, since other callbacks may
    // still arrive. "OnBecomesClosestGrabbable" does not contain "OnGrab", so it is not matched by
    // mistake.
    for (const std::string& line : journal) {
        EXPECT_EQ(line.find("OnGrab"), std::string::npos) << line;
        EXPECT_EQ(line.find("OnRelease"), std::string::npos) << line;
    }
    EXPECT_FALSE(journal.empty()) << "closest callbacks still reach it";
}

TEST_F(GrabbableTest, ASecondaryHandLettingGoRaisesNothing) {
    Grabbable* staff = Probed("Staff", Vector3(0.0f, 3.0f, 0.0f),
                              [](Grabbable& g) { g.SecondaryGrabBehavior = SecondGrabBehavior::DualGrab; });
    // The first hand to grab becomes the primary one, so the left hand is the secondary here. Its
    // release must leave the primary and the hold as they are.
    right->GrabGrabbable(staff);
    left->GrabGrabbable(staff);
    journal.clear();
    left->TryRelease();
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(left->HoldingItem());
    EXPECT_EQ(staff->GetPrimaryGrabber(), right);
    EXPECT_TRUE(staff->BeingHeld);
    EXPECT_FALSE(staff->BeingHeldWithTwoHands());
}

// With the second hand on a separate fore grip, nobody is left in the list to take a transfer: the
// object drops both, where it would once have dropped itself over and over.
TEST_F(GrabbableTest, ATransferWithNobodyLeftToTakeItDrops) {
    Grabbable* grip = Cube("ForeGrip", Vector3(0.0f, 3.0f, 0.3f));
    Grabbable* rifle = Cube("Rifle", Vector3(0.0f, 3.0f, 0.0f), [&](Grabbable& g) {
        // The left hand holds the fore grip and not the rifle itself, yet the rifle counts as held
        // with two hands. Its own list of holders has only the right hand in it.
        g.SecondaryGrabbable = grip;
        g.TwoHandedDropBehavior = TwoHandedDropMode::Transfer;
    });
    right->GrabGrabbable(rifle);
    left->GrabGrabbable(grip);
    ASSERT_TRUE(rifle->BeingHeldWithTwoHands());
    EXPECT_FALSE(rifle->IsGrabbable()) << "held, no second-grab behaviour";
    // Once the right hand is off the list there is no one to transfer to. The drop has to free the
    // fore grip as well, or the left hand would go on holding part of a dropped object.
    right->TryRelease();
    EXPECT_FALSE(rifle->BeingHeld);
    EXPECT_FALSE(grip->BeingHeld);
    EXPECT_FALSE(left->HoldingItem());
}

TEST_F(GrabbableTest, DestroyedWhileHeldDropsWithoutAThrowButQuittingDoesNot) {
    int released = 0;
    right->onReleaseEvent.AddListener([&](Grabbable*) { ++released; });
    Grabbable* cube = Cube("Cube", Vector3(0.0f, 3.0f, 0.0f));
    right->GrabGrabbable(cube);
    // The object goes away in the course of the step, and by the end of it the hand must have been
    // told and be empty.
    Destroy(&cube->gameObject());
    Step();
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(right->HoldingItem());
    EXPECT_EQ(right->LastDropTime, Time::GameTime());

    // Made before the hands, the object is torn down first when the game quits.
    FreshWorldWithObjectFirst();
    released = 0;
    // The earlier listener went with the old world's hand, so the new right hand needs its own.
    right->onReleaseEvent.AddListener([&](Grabbable*) { ++released; });
    right->GrabGrabbable(first);
    world->RequestQuit();
    Step();
    EXPECT_TRUE(world->HasQuit());
    // The object goes first while the hand and its listener are still there, so a release would
    // have been counted. Zero means that quitting skipped it.
    EXPECT_EQ(released, 0);
}

TEST_F(GrabbableTest, CreationStepTakesTheBodyAndTheScale) {
    GameObject* parent = Make("Parent");
    parent->transform().SetLocalScale(Vector3(2.0f));
    auto* parentBody = parent->AddComponent<Rigidbody>();
    // Sits on the parent only, to show that a grabbable without a body of its own uses this one
    // for its settings but is still not movable.
    parentBody->mass = 3.0f;

    world->BeginBuild(world->ActiveScene());
    GameObject* child = Make("Child", &parent->transform());
    auto* onChild = child->AddComponent<Grabbable>();
    GameObject* own = Make("Own");
    own->transform().SetLocalScale(Vector3(0.5f));
    auto* body = own->AddComponent<Rigidbody>();
    // A kinematic body still counts as movable; what matters is a body on the object itself and no
    // joint.
    body->isKinematic = true;
    auto* onOwn = own->AddComponent<Grabbable>();
    GameObject* jointed = Make("Jointed");
    jointed->AddComponent<Rigidbody>();
    jointed->AddComponent<FixedJoint>();
    auto* onJointed = jointed->AddComponent<Grabbable>();
    world->EndBuild();

    EXPECT_NEAR(parentBody->maxAngularVelocity, 25.0f, 1e-6f) << "the parent's body is its body";
    EXPECT_FALSE(onChild->CanBeMoved()) << "a parent's body does not count";
    // The child's own scale is 1, so the 2 can only come from the parent.
    EXPECT_NEAR(onChild->OriginalScale().x, 2.0f, 1e-6f) << "world scale under a parent";
    EXPECT_TRUE(onOwn->CanBeMoved());
    EXPECT_NEAR(onOwn->OriginalScale().x, 0.5f, 1e-6f);
    EXPECT_NEAR(body->maxAngularVelocity, 25.0f, 1e-6f);
    EXPECT_FALSE(onJointed->CanBeMoved()) << "a joint keeps it in place";

    onChild->transform().SetLocalScale(Vector3(1.0f));
    // The recorded 2 is written back as the local scale, without dividing out the scale of the
    // parent.
    onChild->ResetScale();
    EXPECT_NEAR(onChild->transform().LocalScale().x, 2.0f, 1e-6f);
}

TEST_F(GrabbableTest, IsGrabbableByHoldAndSecondHandRules) {
    Grabbable* other = Cube("Other", Vector3(0.0f, 5.0f, 0.0f));
    Grabbable* fore = Cube("Fore", Vector3(0.0f, 6.0f, 0.0f));
    const struct {
        const char* name;
        bool held;
        SecondGrabBehavior second;
        // A held object that takes a second hand stops doing so once it has a separate fore grip,
        // because the second hand belongs on that grip. While the object is free, the fore grip
        // makes no difference.
        bool foreGrip;
        // The object can depend on another one being held first. Both states of that other object
        // are covered, and a free object is refused while the other is not held.
        bool needsOther, otherHeld;
        bool enabled;
        bool expected;
    } cases[] = {
        {"free", false, SecondGrabBehavior::None, false, false, false, true, true},
        {"disabled", false, SecondGrabBehavior::None, false, false, false, false, false},
        {"held, no second hand", true, SecondGrabBehavior::None, false, false, false, true, false},
        {"held, swap hands", true, SecondGrabBehavior::SwapHands, false, false, false, true, true},
        {"held, dual grab", true, SecondGrabBehavior::DualGrab, false, false, false, true, true},
        {"held, dual grab with a fore grip", true, SecondGrabBehavior::DualGrab, true, false, false, true,
         false},
        {"free, dual grab with a fore grip", false, SecondGrabBehavior::DualGrab, true, false, false, true,
         true},
        {"needs another that is not held", false, SecondGrabBehavior::None, false, true, false, true, false},
        {"needs another that is held", false, SecondGrabBehavior::None, false, true, true, true, true},
    };
    for (const auto& c : cases) {
        Grabbable* g = Cube("Case", Vector3(0.0f, 4.0f, 0.0f), [&](Grabbable& x) {
            x.SecondaryGrabBehavior = c.second;
            if (c.foreGrip) x.SecondaryGrabbable = fore;
            if (c.needsOther) x.OtherGrabbableMustBeGrabbed = other;
        });
        // The flag is written directly instead of grabbing the object, which tests the rule
        // without a hand, a joint or callbacks. The other object's flag is also set for each case,
        // so it does not carry over.
        g->BeingHeld = c.held;
        other->BeingHeld = c.otherHeld;
        g->SetEnabled(c.enabled);
        EXPECT_EQ(g->IsGrabbable(), c.expected) << c.name;
        DestroyImmediate(&g->gameObject());
    }
}

TEST_F(GrabbableTest, ADropRestoresTheBodyThePoseSettingsAndTheParent) {
    GameObject* shelf = Make("Shelf");
    auto pose = std::make_shared<Tarn::HandPose>();
    const struct {
        GrabPhysicsMode mode;
        // Whether the drop puts the body's settings back. The pose and the parent are put back in
        // all three modes.
        bool restored;
    } cases[] = {{GrabPhysicsMode::FixedJoint, true},
                 {GrabPhysicsMode::Velocity, true},
                 {GrabPhysicsMode::None, false}};
    for (const auto& c : cases) {
        Grabbable* cube = Cube("Cube", Vector3(0.0f, 3.0f, 0.0f), [&](Grabbable& g) {
            g.GrabPhysics = c.mode;
            // The shelf becomes the parent before the grab, so it is the one the drop has to
            // return to.
            g.transform().SetParent(&shelf->transform());
            g.CustomHandPose = Tarn::HandPoseId::Rock;
        });
        Transform* point = Point(*cube, Vector3(0.0f), Vector3(0.0f));
        auto* gp = point->gameObject().AddComponent<Tarn::GrabPoint>();
        // These differ from the cube's own pose settings, so the checks after the grab show that
        // the point's values took over, and those after the drop that the cube's returned.
        gp->HandPose = Tarn::HandPoseId::PistolGrip;
        gp->handPoseType = Tarn::HandPoseKind::AnimatorID;
        gp->SelectedHandPose = pose;
        right->GrabGrabbable(cube);
        EXPECT_EQ(cube->ActiveGrabPoint.Get(), gp);
        EXPECT_EQ(cube->CustomHandPose, Tarn::HandPoseId::PistolGrip);
        EXPECT_EQ(cube->handPoseType, Tarn::HandPoseKind::AnimatorID);
        EXPECT_EQ(cube->SelectedHandPose, pose);

        auto* rb = cube->GetComponent<Rigidbody>();
        // While the object is held, its body settings are changed to values other than its
        // originals, and then its parent is removed. A drop that merely left things alone would be
        // caught.
        rb->isKinematic = true;
        rb->useGravity = true;
        rb->interpolation = RigidbodyInterpolation::Interpolate;
        rb->collisionDetectionMode = CollisionDetectionMode::Continuous;
        cube->transform().SetParent(nullptr);
        right->TryRelease();
        EXPECT_EQ(cube->transform().Parent(), &shelf->transform());
        EXPECT_EQ(cube->CustomHandPose, Tarn::HandPoseId::Rock);
        EXPECT_EQ(cube->handPoseType, Tarn::HandPoseKind::HandPose);
        EXPECT_EQ(cube->SelectedHandPose, nullptr);
        // Each of the four checks asks whether a setting is back at its original and compares that
        // with the table. For None the expected answer is no: the body keeps the values written
        // during the hold.
        EXPECT_EQ(!rb->isKinematic, c.restored) << static_cast<int>(c.mode);
        EXPECT_EQ(!rb->useGravity, c.restored);
        EXPECT_EQ(rb->interpolation == RigidbodyInterpolation::None, c.restored);
        EXPECT_EQ(rb->collisionDetectionMode == CollisionDetectionMode::Discrete, c.restored);
        DestroyImmediate(&cube->gameObject());
    }
}

TEST_F(GrabbableTest, ForceDisableKinematicOnDropFreesTheBody) {
    Grabbable* cube = Cube("Cube", Vector3(0.0f, 3.0f, 0.0f), [](Grabbable& g) {
        g.ForceDisableKinematicOnDrop = true;
        // Kinematic and frozen are the state from before the grab, so simply restoring that state
        // would lock the body again. The force flag has to win over the restore.
        g.GetComponent<Rigidbody>()->isKinematic = true;
        g.GetComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeAll;
    });
    right->GrabGrabbable(cube);
    right->TryRelease();
    auto* rb = cube->GetComponent<Rigidbody>();
    EXPECT_FALSE(rb->isKinematic);
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::None);
}

TEST_F(GrabbableTest, TheThrowAddsOnlyABodyThatIsNotCarried) {
    // The kinematic hand's own velocity is the same motion the tracker measured; a hand without a
    // body adds nothing.
    for (const bool withBody : {true, false}) {
        Grabbable* cube = Cube("Cube", Vector3(0.0f, 3.0f, 0.0f));
        // The body is removed for good, so the pass with a body has to come first.
        if (!withBody) DestroyImmediate(right->GetComponent<Rigidbody>());
        right->GrabGrabbable(cube);
        for (int i = 1; i <= 6; ++i) {
            // 0.5 * kFrame metres per frame is 0.5 m/s, and the throw multiplier of 2 makes 1.0.
            // If the hand's body velocity were added on top, the result would be above 1.
            Pose(true, Vector3(0.0f, 1.0f, 0.5f * i * kFrame));
            Step();
        }
        right->TryRelease();
        EXPECT_NEAR(cube->GetComponent<Rigidbody>()->velocity().z, 1.0f, 0.01f) << withBody;
        DestroyImmediate(&cube->gameObject());
    }
}

TEST_F(GrabbableTest, AThrowWithAnyNonFiniteComponentChangesNothing) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Grabbable* cube = Cube("Cube", Vector3(0.0f, 3.0f, 0.0f));
    auto* rb = cube->GetComponent<Rigidbody>();
    const struct {
        Vector3 velocity, angular;
        bool applied;
    } cases[] = {
        {Vector3(1, 2, 3), Vector3(0, 1, 0), true},    {Vector3(inf, 0, 0), Vector3(0), false},
        {Vector3(0, nan, 0), Vector3(0), false},       {Vector3(0, 0, -inf), Vector3(0), false},
        {Vector3(1, 0, 0), Vector3(0, nan, 0), false}, {Vector3(1, 0, 0), Vector3(0, 0, inf), false},
    };
    for (const auto& c : cases) {
        // Starts from zero, so a throw that was refused leaves zero and cannot be mistaken for the
        // last case's result.
        rb->SetVelocity(Vector3(0.0f));
        rb->SetAngularVelocity(Vector3(0.0f));
        cube->Release(c.velocity, c.angular);
        // Only the linear velocity is doubled: (1, 2, 3) gives (2, 4, 6), while the angular (0, 1,
        // 0) stays as it is. One bad component in either vector stops both, so (1, 0, 0) with a
        // NaN spin leaves the body still.
        const Vector3 expected = c.applied ? c.velocity * 2.0f : Vector3(0.0f);
        EXPECT_NEAR(Vec3::Distance(rb->velocity(), expected), 0.0f, 1e-5f) << Format("{0}", c.velocity);
        EXPECT_NEAR(Vec3::Distance(rb->angularVelocity(), c.applied ? c.angular : Vector3(0.0f)), 0.0f,
                    1e-5f);
    }
}

TEST_F(GrabbableTest, SnapAndPreciseGrabTargets) {
    Grabbable* snap = Cube("Snap", Vector3(0.0f, 3.0f, 0.0f),
                           [](Grabbable& g) { g.GrabMechanic = GrabMechanicKind::Snap; });
    Point(*snap, Vector3(0.0f, 0.0f, 0.1f), Vector3(0.0f));
    right->GrabGrabbable(snap);
    Transform* target = snap->grabTransform();
    EXPECT_EQ(target->gameObject().name, "Grab Transform Snap");
    EXPECT_EQ(target->Parent(), &right->transform());
    // The target sits 0.1 behind the hand because the point lies 0.1 in front of the object's
    // centre. That brings the point to the hand, not the centre.
    EXPECT_NEAR(Vec3::Distance(target->LocalPosition(), Vector3(0.0f, 0.0f, -0.1f)), 0.0f, 1e-6f);
    EXPECT_NEAR(Vec3::Distance(snap->GrabPositionOffset(), Vector3(0.0f, 0.0f, 0.1f)), 0.0f, 1e-6f);
    const Vector3 expected = right->transform().Position() - Vector3(0.0f, 0.0f, 0.1f);
    EXPECT_NEAR(Vec3::Distance(snap->GetGrabberVector3(right, false), expected), 0.0f, 1e-5f);

    // With no snap setting and no grab point, the target is placed where the object already is, so
    // it does not jump towards the hand. The left hand is used because the right one still holds
    // the first cube.
    Grabbable* precise = Cube("Precise", Vector3(0.2f, 3.0f, 0.0f));
    left->GrabGrabbable(precise);
    EXPECT_NEAR(Vec3::Distance(precise->grabTransform()->Position(), precise->transform().Position()), 0.0f,
                1e-5f);
    EXPECT_EQ(precise->GrabPositionOffset(), Vector3(0.0f));
    EXPECT_EQ(precise->GetGrabPoint(), nullptr);
    EXPECT_EQ(precise->grabTransformSecondary()->gameObject().name, "Grab Transform Secondary");
}

TEST_F(GrabbableTest, AFixedJointHoldKeepsTheObjectInTheHand) {
    Grabbable* cube = Cube(
        "Cube", Vector3(0.0f, 1.0f, 0.05f),
        [](Grabbable& g) {
            g.GrabPhysics = GrabPhysicsMode::FixedJoint;
            g.GrabMechanic = GrabMechanicKind::Snap;
        },
        true);
    auto* rb = cube->GetComponent<Rigidbody>();
    right->GrabGrabbable(cube);
    ASSERT_NE(right->GetComponent<FixedJoint>(), nullptr);
    for (int i = 1; i <= 45; ++i) {
        // Raises the hand at 0.5 m/s for 45 frames, long enough for a weak hold to fall behind.
        Pose(true, Vector3(0.0f, 1.0f + 0.5f * i * kFrame, 0.0f));
        Step();
    }
    // The cube started 0.05 in front of the hand's path, so being within 0.02 shows that it was
    // pulled in as well as carried along.
    EXPECT_LT(Vec3::Distance(cube->transform().Position(), right->transform().Position()), 0.02f);
    // The collision mode is switched for the length of the hold, and the release has to return it
    // to Discrete.
    EXPECT_EQ(rb->collisionDetectionMode, CollisionDetectionMode::ContinuousDynamic);
    Grip(true, 0.0f);
    Step();
    EXPECT_EQ(right->GetComponent<FixedJoint>(), nullptr);
    EXPECT_EQ(rb->collisionDetectionMode, CollisionDetectionMode::Discrete);
    // Measured after the release, so only the fall in the next 30 steps counts.
    const float y = cube->transform().Position().y;
    Step(30);
    EXPECT_LT(cube->transform().Position().y, y - 0.1f) << "free again, it falls";
}

TEST_F(GrabbableTest, GrabbingAStuckProjectileFreesIt) {
    GameObject* target = Make("Target");
    target->AddComponent<Rigidbody>()->isKinematic = true;
    Grabbable* arrow = Cube("Arrow", Vector3(0.0f, 3.0f, 0.0f), [&](Grabbable& g) {
        g.gameObject().AddComponent<Tarn::Projectile>();
        // The joint fixes the arrow to the kinematic target, so the hand could not carry it off
        // unless the grab removed the joint.
        g.gameObject().AddComponent<FixedJoint>()->connectedBody = target->GetComponent<Rigidbody>();
    });
    right->GrabGrabbable(arrow);
    EXPECT_EQ(arrow->GetComponent<FixedJoint>(), nullptr);

    Grabbable* bolt = Cube("Bolt", Vector3(0.5f, 3.0f, 0.0f),
                           [&](Grabbable& g) { g.gameObject().AddComponent<FixedJoint>(); });
    left->GrabGrabbable(bolt);
    EXPECT_NE(bolt->GetComponent<FixedJoint>(), nullptr) << "only a projectile is freed";
}

TEST_F(GrabbableTest, RequestSpringTimeNeverShortens) {
    Grabbable* cube = Cube("Cube", Vector3(0.0f, 3.0f, 0.0f));
    cube->RequestSpringTime(0.5f);
    // The stored value is a point in game time, not a length. No step runs in this test, so the
    // clock stands still: 0.1 would end before the stored 0.5 and is ignored, while 1.0 ends later
    // and replaces it.
    const float until = cube->requestSpringTime();
    EXPECT_NEAR(until, Time::GameTime() + 0.5f, 1e-5f);
    cube->RequestSpringTime(0.1f);
    EXPECT_EQ(cube->requestSpringTime(), until);
    cube->RequestSpringTime(1.0f);
    EXPECT_GT(cube->requestSpringTime(), until);
}

TEST_F(GrabbableTest, ThePlayerControllerIsFoundUnderThePlayerTag) {
    Grabbable* cube = Cube("Cube", Vector3(0.0f, 3.0f, 0.0f));
    // A failed search is not remembered, since the same cube finds the controller once there is
    // one.
    EXPECT_EQ(cube->GetTarnPlayerController(), nullptr);
    GameObject* loose = Make("Loose");
    auto* found = loose->AddComponent<Tarn::TarnPlayerController>();
    EXPECT_EQ(cube->GetTarnPlayerController(), found) << "without a player tag, a scene search";
    // A second cube is needed because the first keeps the controller it has found and would not
    // search again.
    Grabbable* other = Cube("Other", Vector3(0.0f, 3.0f, 0.0f));
    GameObject* player = Make("Player");
    player->tag = "Player";
    // The controller is on a child of the tagged object, so the search has to look below the tag.
    // It also has to come before the scene search, which could return the loose one.
    auto* tagged = Make("Body", &player->transform())->AddComponent<Tarn::TarnPlayerController>();
    EXPECT_EQ(other->GetTarnPlayerController(), tagged);
    EXPECT_EQ(cube->GetTarnPlayerController(), found) << "kept once found";
}

}  // namespace
}  // namespace tarn::test
