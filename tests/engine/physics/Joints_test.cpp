/*
 * Builds small scenes of boxes held by fixed, hinge, spring and configurable joints, runs a set
 * number of steps and compares poses, velocities and break callbacks with values worked out by
 * hand. Joint fields are usually filled in first; the link is then made by a step, by Connect() or
 * by SetConnectedBody(), and the joint holds the poses found at that moment. What a test moves
 * before or after that moment is therefore part of what it checks. Tests that loop over cases
 * destroy their objects after each pass, so the next one starts with the space empty.
 */
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/SpringJoint.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace tarn::test {
namespace {

// Moves its object along x at 2 m/s every frame, after the frame's physics steps.
class Slide : public Behaviour {
public:
    void Update() override {
        // At the 0.02 s frames of Steps() this is 0.04 m a frame. It writes the transform, so
        // between steps the transform is ahead of the pose the simulator last worked with.
        transform().SetPosition(transform().Position() + Vector3(2 * Time::DeltaTime(), 0, 0));
    }
};

// Locks all six axes of a configurable joint.
void LockAll(ConfigurableJoint& j) {
    // With all six locked the connected body can neither shift nor turn against the joint's owner,
    // so the relative pose taken at connection is the one held.
    j.xMotion = j.yMotion = j.zMotion = ConfigurableJointMotion::Locked;
    j.angularXMotion = j.angularYMotion = j.angularZMotion = ConfigurableJointMotion::Locked;
}

// Keeps the force of each reported break, so the length of the list tells both whether a joint
// broke and how often that was reported.
class BreakLog : public Behaviour {
public:
    std::vector<float> forces;
    void OnJointBreak(float force) override { forces.push_back(force); }
};

class JointsTest : public PhysicsTest {
protected:
    // A 1 m door hinged to the world on its left edge, turning about the world up axis.
    HingeJoint* Door() {
        // The door is centred at x = 0.5 and 1 m wide, so it spans x = 0 to 1. The anchor of -0.5
        // in its own space is then the world point (0, 1, 0).
        GameObject* door = Box("Door", Vector3(0.5f, 1, 0), Vector3(1, 2, 0.1f), true);
        auto* hinge = door->AddComponent<HingeJoint>();
        hinge->anchor = Vector3(-0.5f, 0, 0);
        hinge->axis = Vector3(0, 1, 0);
        // No step has run yet, so a caller can still set limits or a motor before the joint first
        // acts.
        return hinge;
    }
};

// The object starts without a body and no step runs in between: adding the joint must itself bring
// the Rigidbody. The JointHelper object in the connected anchor test relies on this.
TEST_F(JointsTest, AddingAJointAddsARigidbody) {
    GameObject* g = Make("Lonely");
    g->AddComponent<FixedJoint>();
    EXPECT_NE(g->GetComponent<Rigidbody>(), nullptr);
}

TEST_F(JointsTest, HingeTurnsOnlyAboutItsAxisAndStaysInsideItsLimits) {
    // Angles are in degrees. The last two rows use a range that starts at the door's rest angle:
    // with torque -20 the door is pushed against a stop it already touches and must stay at 0.
    struct Case {
        float min, max, torque;
        float expected;
    } cases[] = {{-30, 30, 20, 30}, {-30, 30, -20, -30}, {0, 45, 20, 45}, {0, 45, -20, 0}};
    for (const Case& c : cases) {
        HingeJoint* hinge = Door();
        hinge->useLimits = true;
        hinge->limits = {c.min, c.max, 0};
        Rigidbody* rb = hinge->GetComponent<Rigidbody>();
        // Starting far outside any real angle makes the first sample replace both values.
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 150; ++i) {
            // The torque is given again before each step, so the door is pressed against its stop
            // for all 150 steps (3 s) instead of being knocked once.
            rb->AddTorque(Vector3(0, c.torque, 0));
            Steps(1);
            lo = std::min(lo, hinge->angle());
            hi = std::max(hi, hinge->angle());
        }
        EXPECT_NEAR(hinge->angle(), c.expected, 2.0f) << c.min << ".." << c.max << " torque " << c.torque;
        // The extremes cover the whole swing. The final angle alone would not show a door that
        // shot past its limit and came back.
        EXPECT_GE(lo, c.min - 2.0f);
        EXPECT_LE(hi, c.max + 2.0f);
        // The hinge edge stays where it was, whatever the door does.
        EXPECT_NEAR(Vec3::Distance(rb->transform().TransformPoint(Vector3(-0.5f, 0, 0)), Vector3(0, 1, 0)), 0,
                    0.01f);
        // The next case builds its door in the same place, so this one has to be gone at once.
        DestroyImmediate(&hinge->gameObject());
    }
}

TEST_F(JointsTest, HingeMotorTurnsAtItsTargetVelocity) {
    HingeJoint* hinge = Door();
    hinge->useMotor = true;
    hinge->motor = {90, 1000, false};
    // 50 steps are 1 s. A steady 90 degrees a second would give 90 degrees, so the bound of 60
    // below leaves room for speeding up from rest.
    Steps(50);
    EXPECT_NEAR(hinge->velocity(), 90.0f, 3.0f);
    EXPECT_GT(hinge->angle(), 60.0f);
}

TEST_F(JointsTest, SlerpDriveOfAConfigurableJointPullsAHeldObjectToItsTargetPose) {
    GameObject* hand = Make("Hand");
    hand->transform().SetPosition(Vector3(0, 1, 0));
    // Kinematic, so the drives move the held object and their reaction cannot move the hand.
    hand->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* held = Box("Held", Vector3(0, 1, 0), Vector3(0.2f), true);
    auto* joint = hand->AddComponent<ConfigurableJoint>();
    joint->rotationDriveMode = RotationDriveMode::Slerp;
    const JointDrive drive{3000, 50, std::numeric_limits<float>::max()};
    joint->xDrive = joint->yDrive = joint->zDrive = drive;
    joint->slerpDrive = {300, 5, std::numeric_limits<float>::max()};
    // Turned off before the body is connected, so that the zero anchor below, the held object's
    // own centre, is the one used.
    joint->autoConfigureConnectedAnchor = false;
    joint->connectedAnchor = Vector3(0);
    joint->connectedBody = held->GetComponent<Rigidbody>();
    Steps(1);  // connects with the held object at its target pose
    // Knocks the object about 0.58 m away (the root of 0.16 + 0.09 + 0.09) and turns it, after the
    // joint has taken its target pose, so that the drives have something to undo.
    held->transform().SetPositionAndRotation(Vector3(0.4f, 0.7f, 0.3f), Quat::Euler(50, 30, 0));
    Steps(100);
    EXPECT_LT(Vec3::Distance(held->transform().Position(), Vector3(0, 1, 0)), 0.02f);
    // Quaternion(1, 0, 0, 0) is the identity, with w first; it is the rotation the held object had
    // when the joint connected.
    EXPECT_LT(Quat::Angle(held->transform().Rotation(), Quaternion(1, 0, 0, 0)), 2.0f);
    // A new target rotation is followed too.
    joint->targetRotation = Quat::Euler(0, 40, 0);
    Steps(100);
    // The turn is measured from the pose at connection, so about 40 degrees means that the new
    // target was reached.
    EXPECT_NEAR(Quat::Angle(held->transform().Rotation(), Quaternion(1, 0, 0, 0)), 40.0f, 3.0f);
}

TEST_F(JointsTest, LockedAxesOfAConfigurableJointLeaveOnlyTheFreeDirection) {
    Physics::SetGravity(Vector3(0, -9.81f, 0));
    GameObject* slider = Box("Slider", Vector3(0, 5, 0), Vector3(0.2f), true);
    auto* joint = slider->AddComponent<ConfigurableJoint>();
    joint->xMotion = joint->zMotion = ConfigurableJointMotion::Locked;
    // Limited to 0.5 m: gravity pulls the slider down from y = 5 until the limit stops it at 4.5.
    joint->yMotion = ConfigurableJointMotion::Limited;
    joint->linearLimit.limit = 0.5f;
    joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = ConfigurableJointMotion::Locked;
    // Connects the joint at the starting pose, before the push, so that the push acts on an object
    // already held.
    Steps(1);
    // Left free, this would carry the slider 6 m along x and 4 m along z in the 2 s that follow.
    // The locked axes must take all of it.
    slider->GetComponent<Rigidbody>()->AddForce(Vector3(3, 0, 2), ForceMode::VelocityChange);
    Steps(100);
    const Vector3 p = slider->transform().Position();
    EXPECT_NEAR(p.x, 0.0f, 0.01f);
    EXPECT_NEAR(p.z, 0.0f, 0.01f);
    EXPECT_NEAR(p.y, 4.5f, 0.02f);
}

TEST_F(JointsTest, JointBreaksAboveItsBreakForce) {
    // A 1 kg weight under a gravity of 9.81 loads its joint with about 10 N, which is above 5 and
    // below 50. The infinite force stands for a joint that cannot break.
    struct Case {
        float breakForce;
        bool breaks;
    } cases[] = {{5, true}, {50, false}, {std::numeric_limits<float>::infinity(), false}};
    for (const Case& c : cases) {
        GameObject* weight = Box("Weight", Vector3(0, 5, 0), Vector3(0.2f), true);
        auto* joint = weight->AddComponent<FixedJoint>();
        joint->breakForce = c.breakForce;
        auto* log = weight->AddComponent<BreakLog>();
        Step(45);
        EXPECT_EQ(!log->forces.empty(), c.breaks) << c.breakForce;
        // The joint is looked up again and the earlier pointer left alone, because a break removes
        // the component and the pointer would then dangle.
        EXPECT_EQ(weight->GetComponent<FixedJoint>() == nullptr, c.breaks) << c.breakForce;
        if (c.breaks) {
            // One break gives one callback, and the force reported is the one that went over the
            // threshold.
            EXPECT_EQ(log->forces.size(), 1u);
            EXPECT_GT(log->forces[0], c.breakForce);
            // A broken joint must also let go: the weight has to have fallen at least 0.5 m, which
            // takes about 0.32 s from rest at 9.81.
            EXPECT_LT(weight->transform().Position().y, 4.5f);
        } else {
            EXPECT_NEAR(weight->transform().Position().y, 5.0f, 0.01f);
        }
        DestroyImmediate(weight);
    }
}

// Destroys another object, joints and all, the moment its own joint breaks.
class BreakDestroys : public Behaviour {
public:
    GameObject* victim = nullptr;
    void OnJointBreak(float) override {
        // Runs inside the physics code's own pass over breaking joints, so the victim's joint
        // disappears while that pass is still under way.
        if (victim) DestroyImmediate(victim);
        // The object is gone, so the pointer is cleared; a further callback then does nothing
        // instead of destroying it twice.
        victim = nullptr;
    }
};

TEST_F(JointsTest, ABreakCallbackMayDestroyJointsStillToBeChecked) {
    // Both joints break in the same step; the first one's callback takes the second away before
    // its turn comes.
    GameObject* first = Box("First", Vector3(0, 5, 0), Vector3(0.2f), true);
    first->AddComponent<FixedJoint>()->breakForce = 5;
    // Same size, mass and break force as the first, so both go over the threshold in the same
    // step; 3 m apart, they do not touch.
    GameObject* second = Box("Second", Vector3(3, 5, 0), Vector3(0.2f), true);
    second->AddComponent<FixedJoint>()->breakForce = 5;
    first->AddComponent<BreakDestroys>()->victim = second;
    Step(45);
    // Looked up by name, since the pointer to the second object is no longer valid once the
    // callback has run.
    EXPECT_EQ(GameObject::Find("Second"), nullptr);
    EXPECT_EQ(first->GetComponent<FixedJoint>(), nullptr);
}

TEST_F(JointsTest, SpringJointPullsBackBeyondItsMaxDistance) {
    Physics::SetGravity(Vector3(0));
    GameObject* ball = Box("Ball", Vector3(0), Vector3(0.2f), true);
    auto* spring = ball->AddComponent<SpringJoint>();
    // By energy, 1 kg at 4 m/s carries 8 J, which a spring of 200 N/m takes up in about 0.28 m.
    // The ball should therefore turn back near 0.78 m at the latest, and sooner with the damper.
    spring->spring = 200;
    spring->damper = 20;
    spring->maxDistance = 0.5f;
    // Connects the joint while the ball rests at the origin, so that distance from the origin is
    // also the distance the spring sees.
    Steps(1);
    ball->GetComponent<Rigidbody>()->AddForce(Vector3(4, 0, 0), ForceMode::VelocityChange);
    float furthest = 0;
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        // The largest distance is kept because the spring brings the ball back, and its final
        // position would say nothing about how far it went.
        furthest = std::max(furthest, Vec3::Magnitude(ball->transform().Position()));
    }
    // Free inside the range, held back beyond it: 4 m/s would carry it 8 m in those two seconds.
    EXPECT_GT(furthest, 0.5f);
    EXPECT_LT(furthest, 0.9f);
}

TEST_F(JointsTest, JointsBakeTheTransformsPosesAsTheyAreWhenTheyConnect) {
    // A kinematic hand moved by code since the last step grabs a free box: the box must keep the
    // offset it had from the hand's transform, not from the pose the simulator last saw.
    enum class Way { FieldAtNextStep, Setter, FieldsThenConnect };
    Physics::SetGravity(Vector3(0));
    for (const Way way : {Way::FieldAtNextStep, Way::Setter, Way::FieldsThenConnect}) {
        GameObject* hand = Box("Hand", Vector3(0, 1, 0), Vector3(0.1f), true);
        hand->GetComponent<Rigidbody>()->isKinematic = true;
        hand->AddComponent<Slide>();
        auto* joint = hand->AddComponent<FixedJoint>();
        GameObject* box = Box("Held", Vector3(0.1f, 1, 0.3f), Vector3(0.2f), true);
        Steps(3);
        // Measured between the transforms just before the grab. The hand has been moved since the
        // last step, so a pose one frame old would be off by 0.04 m, twenty times the 2e-3
        // tolerance used at the end.
        const Vector3 offset = box->transform().Position() - hand->transform().Position();
        Rigidbody* held = box->GetComponent<Rigidbody>();
        if (way == Way::Setter) {
            joint->SetConnectedBody(held);
            EXPECT_TRUE(joint->IsConnected());
        } else {
            joint->connectedBody = held;
            if (way == Way::FieldsThenConnect) {
                EXPECT_TRUE(joint->Connect());
            }
        }
        // The hand keeps sliding, about 1.6 m over these frames, so the box has to be carried
        // along and not merely left where it was.
        Steps(40);
        const Vector3 now = box->transform().Position() - hand->transform().Position();
        EXPECT_LT(Vec3::Distance(now, offset), 2e-3f) << static_cast<int>(way);
        DestroyImmediate(hand);
        DestroyImmediate(box);
    }
}

TEST_F(JointsTest, AGrabTurnedForTheJointKeepsThatTurnAfterTheObjectIsTurnedBack) {
    // Turn the object to the grab pose, attach, turn it back, then ask the body to turn there.
    Physics::SetGravity(Vector3(0));
    for (const bool setter : {true, false}) {
        GameObject* hand = Box("Hand", Vector3(0, 1, 0), Vector3(0.1f), true);
        hand->GetComponent<Rigidbody>()->isKinematic = true;
        auto* joint = hand->AddComponent<ConfigurableJoint>();
        LockAll(*joint);
        GameObject* box = Box("Held", Vector3(0.3f, 1, 0), Vector3(0.2f), true);
        Rigidbody* held = box->GetComponent<Rigidbody>();
        Steps(1);
        const Quaternion grab = Quat::Euler(0, 90, 0);
        const Quaternion remembered = box->transform().Rotation();
        // From here to the turn back no step runs, so the joint sees the grab pose only if it
        // reads the transform at the moment of connecting.
        box->transform().SetRotation(grab);
        if (setter) {
            joint->SetConnectedBody(held);
        } else {
            joint->connectedBody = held;
            joint->Connect();
        }
        // Must not change what the joint has stored. Had it taken this pose instead, it would hold
        // the box 90 degrees away from the grab rotation.
        box->transform().SetRotation(remembered);
        held->MoveRotation(grab);
        Steps(50);
        EXPECT_LT(Quat::Angle(box->transform().Rotation(), grab), 1.0f) << setter;
        // The box sits 0.3 m from the hand, so a joint that turned it about the hand would swing
        // its centre away. The centre has to stay put.
        EXPECT_LT(Vec3::Distance(box->transform().Position(), Vector3(0.3f, 1, 0)), 2e-3f) << setter;
        DestroyImmediate(hand);
        DestroyImmediate(box);
    }
}

TEST_F(JointsTest, AutomaticConnectedAnchorReadsLiveAsSoonAsItIsSet) {
    Physics::SetGravity(Vector3(0));
    GameObject* sharp = Box("Sharp", Vector3(0, 1, 0), Vector3(0.05f, 0.5f, 0.05f), true);
    sharp->transform().SetRotation(Quat::Euler(0, 90, 30));
    sharp->GetComponent<Rigidbody>()->isKinematic = true;
    // Gets no Rigidbody of its own; the joint adds one, and that body is the one moved, since the
    // other side is kinematic.
    GameObject* helper = Make("JointHelper");
    helper->transform().SetPosition(Vector3(0.2f, 1.1f, 0.05f));
    auto* joint = helper->AddComponent<ConfigurableJoint>();
    LockAll(*joint);
    joint->yMotion = ConfigurableJointMotion::Limited;
    const Transform& st = sharp->transform();
    // The connected anchor must be readable straight after this call. The expected value is the
    // helper's position expressed in the turned object's own space.
    joint->SetConnectedBody(sharp->GetComponent<Rigidbody>());
    EXPECT_LT(Vec3::Distance(joint->connectedAnchor, st.InverseTransformPoint(Vector3(0.2f, 1.1f, 0.05f))),
              1e-5f);
    // Raises the anchor by 0.1 m, from y = 1.1 to 1.2, and the connected anchor has to follow
    // without a step.
    joint->SetAnchor(Vector3(0, 0.1f, 0));
    EXPECT_LT(Vec3::Distance(joint->connectedAnchor, st.InverseTransformPoint(Vector3(0.2f, 1.2f, 0.05f))),
              1e-5f);
    // Turned off, the anchor given is where the helper's anchor is held.
    joint->SetAutoConfigureConnectedAnchor(false);
    // 5 cm further down the turned object's own y axis, not the world's, since connected anchors
    // are in the connected body's space.
    const Vector3 deeper = joint->connectedAnchor - Vector3(0, 0.05f, 0);
    joint->SetConnectedAnchor(deeper);
    Steps(60);
    EXPECT_LT(
        Vec3::Distance(helper->transform().TransformPoint(Vector3(0, 0.1f, 0)), st.TransformPoint(deeper)),
        2e-3f);
    // With the automatic setting off, 60 steps must leave the given anchor as it was and not work
    // it out anew.
    EXPECT_LT(Vec3::Distance(joint->connectedAnchor, deeper), 1e-6f);
}

TEST_F(JointsTest, MassScalesWeighEachBodyInTheJointOnly) {
    // A 10 kg body moving at 1 m/s is tied to a 1 kg one at rest: with true masses they share the
    // momentum; a tiny scale makes that side immovable to the joint.
    struct Case {
        // Each side counts as its mass divided by its scale, and the shared velocity is heavy /
        // (heavy + light). For 0.5 and 2 that is 20 / (20 + 0.5), the same as 10 / 10.25.
        float massScale, connectedMassScale;
        float velocity;  // of both, after the joint has acted
    } cases[] = {{1, 1, 10.0f / 11.0f}, {1, 1e-4f, 0.001f}, {1e-4f, 1, 1.0f}, {0.5f, 2, 10.0f / 10.25f}};
    Physics::SetGravity(Vector3(0));
    for (const Case& c : cases) {
        GameObject* a = Box("Heavy", Vector3(0, 0, 0), Vector3(0.2f), true);
        GameObject* b = Box("Light", Vector3(0.5f, 0, 0), Vector3(0.2f), true);
        Rigidbody* ra = a->GetComponent<Rigidbody>();
        Rigidbody* rb = b->GetComponent<Rigidbody>();
        ra->mass = 10;
        auto* joint = a->AddComponent<FixedJoint>();
        joint->massScale = c.massScale;
        joint->connectedMassScale = c.connectedMassScale;
        joint->SetConnectedBody(rb);
        // Given after connecting, so the joint starts with one body moving and the other at rest
        // and has to even them out.
        ra->SetVelocity(Vector3(1, 0, 0));
        Steps(3);
        // The tolerance is one percent of the expected value, so that the 0.001 case is checked as
        // strictly as the others.
        EXPECT_NEAR(ra->velocity().x, c.velocity, 0.01f * c.velocity)
            << c.massScale << "/" << c.connectedMassScale;
        EXPECT_NEAR(rb->velocity().x, c.velocity, 0.01f * c.velocity)
            << c.massScale << "/" << c.connectedMassScale;
        Steps(20);
        // Equal velocities are not enough: the bodies must also keep the 0.5 m between them that
        // they had when tied.
        EXPECT_NEAR(b->transform().Position().x - a->transform().Position().x, 0.5f, 2e-3f);
        DestroyImmediate(a);
        DestroyImmediate(b);
    }
}

TEST_F(JointsTest, ProjectionPutsADriftedConnectedBodyBackInsideItsLimits) {
    // The held box is knocked out of place by code; the solver alone would take many steps to pull
    // it back, projection does it in the step.
    using M = ConfigurableJointMotion;
    struct Case {
        const char* name;
        JointProjectionMode mode;
        M linear, angular;                           // every linear axis, every angular axis
        Vector3 shift;                               // how far the box's anchor is knocked from the hand
        Vector3 euler;                               // and how it is turned
        // The bounds follow from the settings below. A limited axis pushed 0.6 m may end at its
        // 0.2 m limit plus the 0.1 m projection distance, hence 0.19 to 0.31; a turn of 60 may end
        // at 30 plus 5 degrees, hence 24 to 36 with some slack.
        float maxShift, minShift, maxTurn, minTurn;  // of the anchor and the box, after one step
        bool keepsTurn;                              // exactly as turned
    } cases[] = {
        {"locked, pushed",
         JointProjectionMode::PositionAndRotation,
         M::Locked,
         M::Locked,
         {0.5f, 0, 0},
         {},
         0.1f,
         0,
         1,
         0,
         false},
        {"locked, turned",
         JointProjectionMode::PositionAndRotation,
         M::Locked,
         M::Locked,
         {},
         {0, 60, 0},
         0.01f,
         0,
         5,
         0,
         false},
        {"limited, pushed",
         JointProjectionMode::PositionAndRotation,
         M::Limited,
         M::Locked,
         {0, 0.6f, 0},
         {},
         0.31f,
         0.19f,
         1,
         0,
         false},
        {"limited, turned past",
         JointProjectionMode::PositionAndRotation,
         M::Locked,
         M::Limited,
         {},
         {0, 60, 0},
         0.01f,
         0,
         36,
         24,
         false},
        {"limited, turned within",
         JointProjectionMode::PositionAndRotation,
         M::Locked,
         M::Limited,
         {},
         {10, 15, 5},
         0.01f,
         0,
         20,
         17,
         true},
        {"free axes stay",
         JointProjectionMode::PositionAndRotation,
         M::Free,
         M::Free,
         {0.5f, 0, 0},
         {0, 60, 0},
         1,
         0.45f,
         90,
         55,
         true},
        {"no projection",
         JointProjectionMode::None,
         M::Locked,
         M::Locked,
         {0.5f, 0, 0},
         {0, 60, 0},
         1,
         0.2f,
         90,
         20,
         false},
    };
    Physics::SetGravity(Vector3(0));
    for (const Case& c : cases) {
        GameObject* hand = Box("Hand", Vector3(0, 1, 0), Vector3(0.1f), true);
        hand->GetComponent<Rigidbody>()->isKinematic = true;
        auto* joint = hand->AddComponent<ConfigurableJoint>();
        joint->xMotion = joint->yMotion = joint->zMotion = c.linear;
        joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = c.angular;
        // The limits are set in each case but matter only where the axes are Limited; Locked and
        // Free axes ignore them.
        joint->linearLimit.limit = 0.2f;
        joint->lowAngularXLimit.limit = -30;
        joint->highAngularXLimit.limit = 30;
        joint->angularYLimit.limit = joint->angularZLimit.limit = 30;
        joint->projectionMode = c.mode;
        // How far off the joint may be before projection steps in. A locked box is thus allowed to
        // end up to 0.1 m or 5 degrees out.
        joint->projectionDistance = 0.1f;
        joint->projectionAngle = 5;
        GameObject* box = Box("Held", Vector3(0.3f, 1, 0), Vector3(0.2f), true);
        // Connected in the unturned pose, 0.3 m from the hand, which becomes the pose that the
        // shifts and turns are measured against.
        joint->SetConnectedBody(box->GetComponent<Rigidbody>());
        Steps(1);
        // Turned about the joint's anchor (the hand), then shifted.
        const Quaternion turned = Quat::Euler(c.euler);
        // Turning the 0.3 m arm along with the box keeps its anchor on the hand, so the anchor
        // starts out of place by exactly the case's shift, and by nothing when only turned.
        box->transform().SetPositionAndRotation(Vector3(0, 1, 0) + turned * Vector3(0.3f, 0, 0) + c.shift,
                                                turned);
        // A single step, because over several the solver would close the gap by itself and the
        // case without projection would look the same.
        Steps(1);
        const float shift =
            Vec3::Distance(box->transform().TransformPoint(joint->connectedAnchor), Vector3(0, 1, 0));
        const float turn = Quat::Angle(box->transform().Rotation(), Quaternion(1, 0, 0, 0));
        EXPECT_LE(shift, c.maxShift) << c.name;
        EXPECT_GE(shift, c.minShift) << c.name;
        EXPECT_LE(turn, c.maxTurn) << c.name;
        EXPECT_GE(turn, c.minTurn) << c.name;
        if (c.keepsTurn) {
            // The size of a turn does not show its axis, so where the turn should survive, the
            // rotation itself is compared.
            EXPECT_LT(Quat::Angle(box->transform().Rotation(), turned), 2.0f) << c.name;
        }
        DestroyImmediate(hand);
        DestroyImmediate(box);
    }
}

}  // namespace
}  // namespace tarn::test
