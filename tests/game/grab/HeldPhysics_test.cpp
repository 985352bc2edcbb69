/*
 * Checks how a grabbed object moves with the hands that hold it: by joint, velocity, fixed joint,
 * kinematic approach or no physics at all. The fixture sets up two gripping hands 0.6 apart, the
 * right one at the origin of the grab and the left one at x = 0.6. Tests grab by direct call, move
 * a hand or add a wall, step, and read the joint, the body or the object's target pose. Many rules
 * depend on time since the grab or the last contact, so the waits between checks matter as much as
 * the checks. Tests that loop release and destroy their objects so that no state reaches the next
 * case.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "tests/support/GrabTest.h"

namespace tarn::test {
namespace {

using Tarn::Grabbable;
using Tarn::Grabber;
using Tarn::GrabMechanicKind;
using Tarn::GrabPhysicsMode;
using Tarn::SecondGrabBehavior;

class HeldPhysicsTest : public GrabTest {
protected:
    // Both grips are closed from the start; with open hands the release input would drop whatever
    // a test grabs by direct call.
    void SetUp() override { TwoGrippingHands(0.6f); }
    // Makes a cube and puts it in the right hand at once, before any step. The settings callback
    // runs last, so a test can override the mode and the snap mechanic chosen here.
    Grabbable* Held(GrabPhysicsMode mode, const Vector3& at = Vector3(0.0f, 1.0f, 0.0f),
                    const std::function<void(Grabbable&)>& settings = {}) {
        Grabbable* g = Cube("Held", at, [&](Grabbable& c) {
            c.GrabPhysics = mode;
            c.GrabMechanic = GrabMechanicKind::Snap;
            if (settings) settings(c);
        });
        right->GrabGrabbable(g);
        return g;
    }
    ConfigurableJoint& Joint() const { return *right->GetComponent<ConfigurableJoint>(); }
    // The exact comparisons work because these are values assigned to the joint, not computed
    // ones. Position and rotation have different springs here, and projection is zero.
    bool Stiff() const {
        const ConfigurableJoint& j = Joint();
        return j.xDrive.positionSpring == 99999.0f && j.slerpDrive.positionSpring == 9999.0f &&
               j.projectionDistance == 0.0f && j.projectionAngle == 0.0f;
    }
    // The softened joint uses one spring for both position and rotation. A test that sets
    // CollisionSpring passes that value in place of the default.
    bool Soft(float spring = 3000.0f) const {
        const ConfigurableJoint& j = Joint();
        return j.xDrive.positionSpring == spring && j.slerpDrive.positionSpring == spring &&
               std::fabs(j.projectionDistance - 0.1f) < 1e-6f && std::fabs(j.projectionAngle - 0.1f) < 1e-6f;
    }
    // A static slab whose face touches the held cube's right side.
    GameObject* Touching(const std::string& name = "Wall") {
        return Wall(name, Vector3(0.055f, 1.0f, 0.0f), Vector3(0.02f, 0.5f, 0.5f));
    }
};

TEST_F(HeldPhysicsTest, AJointHoldIsStiffFreeOfContactsAndSoftInContact) {
    Grabbable* cube = Held(GrabPhysicsMode::PhysicsJoint);
    Step();
    EXPECT_EQ(Joint().connectedBody.Get(), cube->GetComponent<Rigidbody>());
    EXPECT_TRUE(Stiff()) << "just grabbed";
    EXPECT_EQ(Joint().rotationDriveMode, RotationDriveMode::Slerp);
    EXPECT_EQ(Joint().projectionMode, JointProjectionMode::PositionAndRotation);
    EXPECT_EQ(Joint().xDrive.positionDamper, 1.0f);

    GameObject* wall = Touching();
    // At 90 steps a second the grab is now about 0.04 s old, still inside the 0.1 s in which
    // contacts are ignored. The wait further down takes it to about 0.14 s.
    Step(3);
    ASSERT_FALSE(cube->collisions.empty());
    EXPECT_TRUE(Stiff()) << "stiff within 0.1 s of the grab even in contact";
    StepSeconds(0.1f);
    EXPECT_TRUE(Soft()) << "soft in contact once the grab is older";
    EXPECT_TRUE(cube->RecentlyCollided());

    DestroyImmediate(wall);
    Step(2);
    EXPECT_TRUE(cube->collisions.empty()) << "only the latest step's contacts";
    EXPECT_TRUE(Soft()) << "just under 0.1 s free of contacts";
    StepSeconds(0.1f);
    EXPECT_TRUE(Stiff()) << "0.1 s free of contacts";
}

TEST_F(HeldPhysicsTest, RequestSpringTimeKeepsTheJointSoftWithNothingTouched) {
    // A value other than the default 3000 shows that the soft joint takes its spring from the
    // object's own setting.
    Grabbable* cube = Held(GrabPhysicsMode::PhysicsJoint, Vector3(0.0f, 1.0f, 0.0f),
                           [](Grabbable& g) { g.CollisionSpring = 500.0f; });
    // Lets the hold settle first, so that the later softness can come only from the request.
    StepSeconds(0.2f);
    ASSERT_TRUE(Stiff());
    cube->RequestSpringTime(0.2f);
    Step();
    EXPECT_TRUE(Soft(500.0f));
    // Together with the single step before it, about 0.16 s of the requested 0.2 s have passed.
    // The next wait brings it to about 0.23 s, and the joint stiffens without any contact having
    // ended.
    StepSeconds(0.15f);
    EXPECT_TRUE(Soft(500.0f));
    StepSeconds(0.07f);
    EXPECT_TRUE(Stiff());
}

TEST_F(HeldPhysicsTest, TwoHandsKeepTheJointStiffInContact) {
    Grabbable* staff = Held(GrabPhysicsMode::PhysicsJoint, Vector3(0.0f, 1.0f, 0.0f),
                            [](Grabbable& g) { g.SecondaryGrabBehavior = SecondGrabBehavior::DualGrab; });
    left->GrabGrabbable(staff);
    Touching();
    // Well past the 0.1 s after which a one-handed hold in contact turns soft, so only the second
    // hand explains the stiff joint.
    StepSeconds(0.3f);
    ASSERT_FALSE(staff->collisions.empty());
    EXPECT_TRUE(Stiff());
}

TEST_F(HeldPhysicsTest, RoundsClipsProjectilesJointsAndThePlayerNeverSoftenTheHold) {
    Grabbable* cube = Held(GrabPhysicsMode::PhysicsJoint);
    // Takes the hold past its first 0.1 s, when contact would leave the joint stiff whatever the
    // toucher is called.
    StepSeconds(0.2f);
    const struct {
        std::string name;
        // The outcome depends on the toucher's name, and the match is case-sensitive: lower-case
        // bullet counts as an ordinary contact. The last case differs in its collider as well as
        // its name.
        bool softens;
    } cases[] = {
        {"Wall", true},        {"Bullet (Clone)", false}, {"Pistol Clip", false}, {"MagicProjectile", false},
        {"HingeJoint", false}, {"bullet", true},          {"Player", false},
    };
    for (const auto& c : cases) {
        GameObject* toucher = Touching(c.name);
        // The player is represented by a character controller in place of the box. With its centre
        // at 0.09 and a radius of 0.05, its near side is at x = 0.04.
        if (c.name == "Player") {
            DestroyImmediate(toucher->GetComponent<BoxCollider>());
            toucher->transform().SetPosition(Vector3(0.09f, 1.0f, 0.0f));
            auto* body = toucher->AddComponent<CharacterController>();
            body->radius = 0.05f;
            body->height = 0.5f;
        }
        StepSeconds(0.2f);
        EXPECT_EQ(cube->IsValidCollision(toucher->GetComponent<Collider>()), c.softens) << c.name;
        EXPECT_EQ(Soft(), c.softens) << c.name;
        EXPECT_EQ(!cube->collisions.empty(), c.softens) << c.name;
        DestroyImmediate(toucher);
        // Waits out the 0.1 s free of contacts, so the next toucher meets a stiff joint and a soft
        // one can be put down to it alone.
        StepSeconds(0.2f);
        ASSERT_TRUE(Stiff());
    }
}

TEST_F(HeldPhysicsTest, VelocitySteeringChangesAtMostOneMetrePerSecondEachStep) {
    // Made with gravity on, since otherwise the check after the release could not tell restored
    // gravity from gravity that was never there.
    Grabbable* cube = Cube(
        "Held", Vector3(0.0f, 1.0f, 1.0f), [](Grabbable& g) { g.GrabMechanic = GrabMechanicKind::Snap; },
        /*gravity=*/true);
    right->GrabGrabbable(cube);
    auto* rb = cube->GetComponent<Rigidbody>();
    EXPECT_FALSE(rb->useGravity) << "a velocity hold switches gravity off";
    float previous = 0.0f;
    for (int i = 0; i < 4; ++i) {
        Step();
        const float speed = Vec3::Magnitude(rb->velocity());
        // Starting from rest a metre away, the speed can be at most about 1, 2, 3 and 4 m/s after
        // the four steps. The companion check requires it to keep rising, so a hold that does
        // nothing fails too.
        EXPECT_LE(speed - previous, 1.0f + 1e-4f) << i;
        EXPECT_GT(speed, previous) << i;
        previous = speed;
    }
    StepSeconds(1.0f);
    EXPECT_LT(Vec3::Distance(cube->transform().Position(), right->transform().Position()), 0.01f);
    right->TryRelease();
    EXPECT_TRUE(rb->useGravity);
}

TEST_F(HeldPhysicsTest, TurnsBelowOneDegreeSnapAndLargerOnesSteerEitherWay) {
    // Both signs are tried because -0.5 degrees can also be read as a turn of 359.5, which would
    // then be steered the long way round instead of snapping.
    const struct {
        float degrees;
        bool snaps;
    } cases[] = {{0.5f, true}, {-0.5f, true}, {10.0f, false}, {-10.0f, false}};
    for (const auto& c : cases) {
        Grabbable* cube = Held(GrabPhysicsMode::Velocity);
        // Lets the cube settle in the unturned hand, so the next turn is the only difference left
        // to correct.
        StepSeconds(0.3f);
        auto* rb = cube->GetComponent<Rigidbody>();
        Pose(true, Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, c.degrees, 0.0f));
        Step();
        const Vector3 w = rb->angularVelocity();
        if (c.snaps) {
            EXPECT_NEAR(Vec3::Magnitude(w), 0.0f, 1e-5f) << c.degrees;
            // The first step shows that no spin was applied; this one lets the cube reach the
            // hand's rotation, which proves it was turned directly rather than left behind.
            Step();
            EXPECT_LT(Quat::Angle(cube->transform().Rotation(), right->transform().Rotation()), 0.05f)
                << c.degrees;
        } else {
            // Steered by the remaining angle times the gain and the step: 10 x 90 / 90 rad/s.
            EXPECT_NEAR(std::fabs(w.y), 10.0f, 0.6f) << c.degrees;
            // The spin must go the same way as the hand, so a turn of -10 degrees has to give a
            // negative rate about y.
            EXPECT_EQ(w.y > 0.0f, c.degrees > 0.0f) << c.degrees;
        }
        right->TryRelease();
        // Straightens the hand before the next cube is made, or that cube would start with the
        // previous case's turn still to correct.
        Pose(true, Vector3(0.0f, 1.0f, 0.0f));
        DestroyImmediate(&cube->gameObject());
        Step();
    }
}

TEST_F(HeldPhysicsTest, SmallAngularVelocitiesAreNotAppliedAndANegativeGainIsNoCap) {
    const struct {
        float gain;
        float expected;  // magnitude of the angular velocity after one step of a 10 degree turn
    } cases[] = {
        {0.02f, 0.0f},           // 10 x 0.02 / 90 rad/s: at or under 0.05, left alone
        {1.0f, 10.0f / 90.0f},   // above 0.05, applied
        {-2.0f, 20.0f / 90.0f},  // the desired value itself, not a step of 2 away from it
    };
    for (const auto& c : cases) {
        Grabbable* cube = Held(GrabPhysicsMode::Velocity, Vector3(0.0f, 1.0f, 0.0f),
                               [&](Grabbable& g) { g.MoveAngularVelocityForce = c.gain; });
        StepSeconds(0.3f);
        auto* rb = cube->GetComponent<Rigidbody>();
        // Starts from zero spin, so the value read after one step is what that step applied. A
        // gain of 1 gives 10 / 90, about 0.11 rad/s, and a gain of -2 gives twice that in
        // magnitude.
        rb->SetAngularVelocity(Vector3(0.0f));
        Pose(true, Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 10.0f, 0.0f));
        Step();
        EXPECT_NEAR(Vec3::Magnitude(rb->angularVelocity()), c.expected, 0.01f) << c.gain;
        right->TryRelease();
        Pose(true, Vector3(0.0f, 1.0f, 0.0f));
        DestroyImmediate(&cube->gameObject());
        Step();
    }
}

TEST_F(HeldPhysicsTest, InstantMovementTurnsDirectlyAfterHalfASecondFree) {
    Grabbable* cube = Held(GrabPhysicsMode::Velocity, Vector3(0.0f, 1.0f, 0.0f),
                           [](Grabbable& g) { g.InstantMovement = true; });
    auto* rb = cube->GetComponent<Rigidbody>();
    // Five steps are only about 0.06 s, far short of the half second free of contacts that direct
    // turning needs.
    Step(5);
    Pose(true, Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 30.0f, 0.0f));
    Step();
    EXPECT_GT(Vec3::Magnitude(rb->angularVelocity()), 1.0f) << "steered while not yet free for 0.5 s";
    // Turns back and waits, so the cube is level with the hand again and has been free for longer
    // than 0.5 s before the same turn is repeated.
    Pose(true, Vector3(0.0f, 1.0f, 0.0f));
    StepSeconds(0.6f);
    rb->SetAngularVelocity(Vector3(0.0f));
    Pose(true, Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 30.0f, 0.0f));
    Step(2);
    EXPECT_NEAR(Vec3::Magnitude(rb->angularVelocity()), 0.0f, 1e-4f);
    // Zero spin alone could also mean that nothing happened. A turn of over 5 of the 30 degrees
    // after two steps shows that the rotation was changed without the body's velocity.
    const float turned = Quat::Angle(cube->transform().Rotation(), Quat::Identity());
    EXPECT_GT(turned, 5.0f) << "turned by a direct blend";
}

TEST_F(HeldPhysicsTest, ParentToHandsRidesInTheHandOnlyFreeOfContacts) {
    Grabbable* cube = Held(GrabPhysicsMode::Velocity, Vector3(0.0f, 1.0f, 0.0f),
                           [](Grabbable& g) { g.ParentToHands = true; });
    Step(3);
    EXPECT_EQ(cube->transform().Parent(), nullptr) << "not yet 0.2 s free";
    // With the three steps before, the cube has been free of contacts for about 0.28 s, past the
    // 0.2 s limit, so it becomes a child of the hand. A contact takes it out again.
    StepSeconds(0.25f);
    EXPECT_EQ(cube->transform().Parent(), &right->transform());
    Touching();
    Step(3);
    EXPECT_EQ(cube->transform().Parent(), nullptr);
}

TEST_F(HeldPhysicsTest, AFixedJointWithCorrectiveForceAlsoSteers) {
    for (const bool corrective : {false, true}) {
        Grabbable* cube = Held(GrabPhysicsMode::FixedJoint, Vector3(0.0f, 1.0f, 0.0f),
                               [&](Grabbable& g) { g.ApplyCorrectiveForce = corrective; });
        StepSeconds(0.2f);
        // With the joint gone, only the steering can bring it back.
        DestroyImmediate(right->GetComponent<FixedJoint>());
        auto* rb = cube->GetComponent<Rigidbody>();
        // Moves the cube 0.3 ahead of the hand, so steering back must show as a velocity along
        // negative z.
        cube->transform().SetPosition(Vector3(0.0f, 1.0f, 0.3f));
        Step();
        // The whole condition is compared with the flag: with corrective force the cube must be
        // moving back faster than 0.5 m/s after one step, and without it the cube must not be.
        EXPECT_EQ(Vec3::Magnitude(rb->velocity()) > 0.5f && rb->velocity().z < 0.0f, corrective)
            << corrective;
        right->TryRelease();
        DestroyImmediate(&cube->gameObject());
        Step();
    }
}

TEST_F(HeldPhysicsTest, KinematicSnapApproachesAndCompletesAtOnceFromTheHand) {
    // Grabbed at the hand, the approach has no distance to cover: it completes at once, where it would
    // otherwise divide by zero.
    Grabbable* atHand = Held(GrabPhysicsMode::Kinematic);
    auto* rb = atHand->GetComponent<Rigidbody>();
    EXPECT_TRUE(rb->isKinematic);
    // Moves the hand after the grab, since an approach that never completed would not follow it.
    // The finite checks catch a division by zero that would otherwise spread into the position.
    Pose(true, Vector3(0.0f, 1.2f, 0.0f));
    Step(2);
    const Vector3 p = atHand->transform().Position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_LT(Vec3::Distance(p, right->transform().Position()), 0.01f);
    right->TryRelease();
    // The kinematic state belongs to the hold, so letting go must give the body back its own.
    EXPECT_FALSE(rb->isKinematic);

    Grabbable* far =
        Held(GrabPhysicsMode::Kinematic, Vector3(0.0f, 1.2f, 1.5f), [](Grabbable& g) { g.GrabSpeed = 1.0f; });
    // Nine steps are 0.1 s, so at 1 m/s about 0.1 of the 1.5 m is covered. The upper bound shows
    // the approach has begun, and the lower one that the cube did not jump.
    Step(9);
    const float d = Vec3::Distance(far->transform().Position(), right->transform().Position());
    EXPECT_GT(d, 0.1f) << "at 1 m/s a 1.5 m approach takes a while";
    EXPECT_LT(d, 1.45f);
    // Adds enough time for the remaining 1.4 m or so at 1 m/s, after which the cube sits at the
    // hand.
    StepSeconds(1.6f);
    EXPECT_LT(Vec3::Distance(far->transform().Position(), right->transform().Position()), 0.01f);
}

TEST_F(HeldPhysicsTest, KinematicPreciseKeepsWhereTheHandMetIt) {
    // Made without Held because that would set the snap mechanic and pull the cube onto the hand.
    Grabbable* cube = Cube("Held", Vector3(0.0f, 1.0f, 0.05f),
                           [](Grabbable& g) { g.GrabPhysics = GrabPhysicsMode::Kinematic; });
    right->GrabGrabbable(cube);
    // The hand moves 0.3 along x, and the cube has to keep the 0.05 it was ahead along z when it
    // was grabbed.
    Pose(true, Vector3(0.3f, 1.0f, 0.0f));
    Step(3);
    EXPECT_LT(Vec3::Distance(cube->transform().Position(), Vector3(0.3f, 1.0f, 0.05f)), 0.005f);
}

TEST_F(HeldPhysicsTest, TwoHandTargetsBlendByTheirModes) {
    Grabbable* fore = Cube("Fore", Vector3(0.6f, 1.0f, 0.0f),
                           [](Grabbable& g) { g.GrabMechanic = GrabMechanicKind::Snap; });
    const struct {
        const char* name;
        SecondGrabBehavior second;
        bool foreGrip;
        Tarn::TwoHandedRotationMode rotation;
        float expectedX;     // of the position target
        float expectedTurn;  // degrees of the rotation target about y
    } cases[] = {
        {"dual grab lerps the position halfway and slerps", SecondGrabBehavior::DualGrab, false,
         Tarn::TwoHandedRotationMode::Slerp, 0.3f, 45.0f},
        {"a held fore grip slerps without dual grab, position stays", SecondGrabBehavior::None, true,
         Tarn::TwoHandedRotationMode::Slerp, 0.0f, 45.0f},
        {"dual grab with lerp rotation", SecondGrabBehavior::DualGrab, false,
         Tarn::TwoHandedRotationMode::Lerp, 0.3f, 45.0f},
        {"no rotation blend", SecondGrabBehavior::DualGrab, false, Tarn::TwoHandedRotationMode::None, 0.3f,
         0.0f},
        {"look-at without a fore grip keeps the primary rotation", SecondGrabBehavior::DualGrab, false,
         Tarn::TwoHandedRotationMode::LookAtSecondary, 0.3f, 0.0f},
    };
    // The right hand stays unturned at x = 0, so halfway between the hands is 0.3 along x and 45
    // degrees about y, the numbers in the table.
    Pose(false, Vector3(0.6f, 1.0f, 0.0f), Vector3(0.0f, 90.0f, 0.0f));
    Step();
    for (const auto& c : cases) {
        // With physics mode None and no step in the loop, the staff stays where it is. The
        // averaged targets are read directly, so they show the blend and not how a body follows
        // it.
        Grabbable* staff = Held(GrabPhysicsMode::None, Vector3(0.0f, 1.0f, 0.0f), [&](Grabbable& g) {
            g.SecondaryGrabBehavior = c.second;
            g.TwoHandedRotation = c.rotation;
            if (c.foreGrip) g.SecondaryGrabbable = fore;
        });
        // The second hand takes either the separate fore grip or the staff itself, the two ways a
        // second hand can take part in the blend.
        left->GrabGrabbable(c.foreGrip ? fore : staff);
        const Vector3 p = staff->GetGrabbersAveragedPosition();
        EXPECT_NEAR(p.x, c.expectedX, 1e-4f) << c.name;
        const float turn = Quat::Angle(staff->GetGrabbersAveragedRotation(), Quat::Identity());
        EXPECT_NEAR(turn, c.expectedTurn, 0.1f) << c.name;
        left->TryRelease();
        right->TryRelease();
        DestroyImmediate(&staff->gameObject());
    }
}

TEST_F(HeldPhysicsTest, LookAtTheSecondHandAlongEitherAxis) {
    Grabbable* fore = Cube("Fore", Vector3(0.6f, 1.0f, 0.0f));
    for (const auto axis : {Tarn::TwoHandedLookAxis::Horizontal, Tarn::TwoHandedLookAxis::Vertical}) {
        Grabbable* rifle = Held(GrabPhysicsMode::None, Vector3(0.0f, 1.0f, 0.0f), [&](Grabbable& g) {
            g.SecondaryGrabBehavior = SecondGrabBehavior::DualGrab;
            // The table above shows this mode leaving the primary rotation alone without a fore
            // grip, so one is set here for it to aim at.
            g.TwoHandedRotation = Tarn::TwoHandedRotationMode::LookAtSecondary;
            g.TwoHandedLookVector = axis;
            g.SecondaryGrabbable = fore;
        });
        left->GrabGrabbable(fore);
        const Quaternion q = rifle->GetGrabbersAveragedRotation();
        // The line from the primary hand's target to the fore grip's, here along +x.
        const Vector3 along = axis == Tarn::TwoHandedLookAxis::Horizontal ? q * Vec3::Forward : q * Vec3::Up;
        // A dot product of -1 means the chosen axis points along negative x, directly opposite to
        // the line from the main hand to the fore grip.
        EXPECT_NEAR(Vec3::Dot(along, Vec3::Right), -1.0f, 1e-4f) << static_cast<int>(axis);
        left->TryRelease();
        right->TryRelease();
        DestroyImmediate(&rifle->gameObject());
    }
}

TEST_F(HeldPhysicsTest, TheLookAtHelperGoesWithTheDrop) {
    Grabbable* fore =
        Cube("Fore", Vector3(0.6f, 1.0f, 0.0f), [](Grabbable& g) { g.GrabPhysics = GrabPhysicsMode::None; });
    Held(GrabPhysicsMode::PhysicsJoint, Vector3(0.0f, 1.0f, 0.0f), [&](Grabbable& g) {
        g.SecondaryGrabBehavior = SecondGrabBehavior::DualGrab;
        g.TwoHandedRotation = Tarn::TwoHandedRotationMode::LookAtSecondary;
        g.SecondaryGrabbable = fore;
    });
    left->GrabGrabbable(fore);
    // The helper is looked up by its object name, so the two-handed hold must run for a moment
    // before it can be found.
    Step(2);
    GameObject* helper = GameObject::Find("LookAtTransformTemp");
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->transform().Parent(), &left->transform()) << "it follows the second hand";
    // Only the main hand lets go. The left one keeps the fore grip, so the helper has to go with
    // the rifle's drop and not with the hand it is parented to.
    right->TryRelease();
    Step();
    EXPECT_EQ(GameObject::Find("LookAtTransformTemp"), nullptr);
}

TEST_F(HeldPhysicsTest, BreakDistanceDropsWithItsLineAndNeverAtZero) {
    for (const float breakDistance : {0.3f, 0.0f}) {
        log.Clear();
        Grabbable* cube = Held(GrabPhysicsMode::None, Vector3(0.0f, 1.0f, 0.0f),
                               [&](Grabbable& g) { g.BreakDistance = breakDistance; });
        StepSeconds(0.3f);
        // The hand moves 0.6 in all, twice the break distance, and the cube stays behind because
        // physics mode None does not carry it. Steps of 0.02 keep this a gradual pull, unlike the
        // sudden jump in the next test.
        for (int i = 1; i <= 30; ++i) {
            Pose(true, Vector3(0.0f, 1.0f, 0.02f * i));
            Step();
        }
        EXPECT_EQ(cube->BeingHeld, breakDistance == 0.0f) << breakDistance;
        // The line is expected exactly once, since the drop ends the hold and the remaining steps
        // have nothing left to check.
        EXPECT_EQ(log.Count("Break Distance Exceeded. Dropping item."), breakDistance > 0.0f ? 1 : 0);
        // Needed for the pass with distance 0, where the cube is still held after the full 0.6.
        right->TryRelease();
        Pose(true, Vector3(0.0f, 1.0f, 0.0f));
        DestroyImmediate(&cube->gameObject());
        Step();
    }
}

TEST_F(HeldPhysicsTest, ARigSizedJumpSuspendsTheBreakCheckForAFifthOfASecond) {
    Grabbable* cube =
        Held(GrabPhysicsMode::None, Vector3(0.0f, 1.0f, 0.0f), [](Grabbable& g) { g.BreakDistance = 0.3f; });
    StepSeconds(0.3f);
    // A sudden gap of one metre, far over the limit of 0.3. The cube is still held after 0.15 s
    // and dropped by 0.25 s, either side of the 0.2 s suspension.
    cube->transform().SetPosition(Vector3(0.0f, 1.0f, 1.0f));
    StepSeconds(0.15f);
    EXPECT_TRUE(cube->BeingHeld);
    StepSeconds(0.1f);
    EXPECT_FALSE(cube->BeingHeld);
}

TEST_F(HeldPhysicsTest, AJointedObjectIsDroppedWhenTheObjectItNeedsIsLetGo) {
    for (const bool jointed : {true, false}) {
        Grabbable* frame = Cube("Frame", Vector3(0.6f, 1.0f, 0.0f));
        Grabbable* slide = Cube("Slide", Vector3(0.0f, 1.0f, 0.0f), [&](Grabbable& g) {
            // The slide names the frame as the object that has to be held, and the frame is
            // grabbed first so that this is already true when the slide is taken.
            g.OtherGrabbableMustBeGrabbed = frame;
            if (jointed) g.gameObject().AddComponent<ConfigurableJoint>();
        });
        left->GrabGrabbable(frame);
        right->GrabGrabbable(slide);
        Step();
        ASSERT_TRUE(slide->BeingHeld);
        left->TryRelease();
        Step();
        // The two passes differ only in the joint: with it the slide falls from the right hand one
        // step after the frame is released, and without it the hand keeps the slide.
        EXPECT_EQ(slide->BeingHeld, !jointed) << jointed;
        right->TryRelease();
        DestroyImmediate(&slide->gameObject());
        DestroyImmediate(&frame->gameObject());
    }
}

// Drops the object it sits on when it hears button 1.
class DropOnButton : public Tarn::GrabbableEvents {
public:
    std::vector<std::string>* journal = nullptr;
    // Leaves out the value, so this entry reads OnGrip while the journal component writes
    // OnGrip(1), and the shared journal shows which of them was called.
    void OnGrip(float) override { journal->push_back("OnGrip"); }
    void OnButton1() override {
        journal->push_back("OnButton1");
        // Drops the object from inside the callback, while its button relay is still running.
        grabbable->DropItem(false, false);
    }
    // Recorded only so that a relay that carried on after the drop would show up in the journal.
    void OnButton1Down() override { journal->push_back("OnButton1Down"); }
};

TEST_F(HeldPhysicsTest, TheHeldObjectRelaysItsHandsButtonsEachFrame) {
    Grabbable* pistol = Cube("Pistol", Vector3(0.6f, 1.0f, 0.0f), [&](Grabbable& g) {
        g.GrabPhysics = GrabPhysicsMode::None;
        auto* j = g.gameObject().AddComponent<GrabJournal>();
        j->journal = &journal;
    });
    left->GrabGrabbable(pistol);
    Step();
    // Discards the entries from the grab and the first held frame, leaving one frame's relay to
    // compare.
    journal.clear();
    Set(true, CommonUsages::primaryButton, true);  // A, on the other hand
    Step();
    // The grip and trigger values are sent each frame, even a trigger at 0. The button pressed on
    // the right hand does not appear, because the pistol is in the left.
    EXPECT_EQ(journal, (std::vector<std::string>{"OnGrip(1)", "OnTrigger(0)"}));
    journal.clear();
    Set(false, CommonUsages::primaryButton, true);  // X
    Step();
    // The first frame of a press brings both the held event and the down event, in that order.
    EXPECT_EQ(journal, (std::vector<std::string>{"OnGrip(1)", "OnTrigger(0)", "OnButton1", "OnButton1Down"}));
}

TEST_F(HeldPhysicsTest, AComponentThatDropsTheObjectEndsTheRelaySafely) {
    Grabbable* cube = Cube("Cube", Vector3(0.0f, 1.0f, 0.0f), [&](Grabbable& g) {
        g.GrabPhysics = GrabPhysicsMode::None;
        // Added before the journal component, so it hears the events first and the drop happens
        // before the second one's turn.
        g.gameObject().AddComponent<DropOnButton>()->journal = &journal;
        g.gameObject().AddComponent<GrabJournal>()->journal = &journal;
    });
    right->GrabGrabbable(cube);
    Step();
    journal.clear();
    Set(true, CommonUsages::primaryButton, true);
    Step();
    // The drop's own release reaches the second component; nothing of the relay after it.
    EXPECT_EQ(journal, (std::vector<std::string>{"OnGrip", "OnButton1", "OnRelease"}));
    EXPECT_FALSE(cube->BeingHeld);
    EXPECT_FALSE(right->HoldingItem());
}

TEST_F(HeldPhysicsTest, TheClosestGrabberIsTheNearerValidHand) {
    Grabbable* cube = Cube("Cube", Vector3(0.2f, 1.0f, 0.0f));
    // Both hands exist, but neither has been registered as valid yet, so there is no closest one.
    EXPECT_EQ(cube->GetClosestGrabber(), nullptr);
    cube->AddValidGrabber(left);
    cube->AddValidGrabber(right);
    EXPECT_EQ(cube->GetClosestGrabber(), right);
    // Exactly midway between hands at x = 0 and 0.6. The left hand was added first, so the tie
    // goes to it.
    cube->transform().SetPosition(Vector3(0.3f, 1.0f, 0.0f));
    EXPECT_EQ(cube->GetClosestGrabber(), left) << "the first of two equally near";
    cube->RemoveValidGrabber(left);
    // The cube is now nearer to the left hand, 0.1 against 0.5, but that hand is no longer valid
    // and must not be chosen.
    cube->transform().SetPosition(Vector3(0.5f, 1.0f, 0.0f));
    EXPECT_EQ(cube->GetClosestGrabber(), right);
}

}  // namespace
}  // namespace tarn::test
