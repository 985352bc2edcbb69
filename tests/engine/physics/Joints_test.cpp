#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/SpringJoint.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace tarn::test {
namespace {

class BreakLog : public Behaviour {
public:
    std::vector<float> forces;
    void OnJointBreak(float force) override { forces.push_back(force); }
};

class JointsTest : public PhysicsTest {
protected:
    // A 1 m door hinged to the world on its left edge, turning about the world up axis.
    HingeJoint* Door() {
        GameObject* door = Box("Door", Vector3(0.5f, 1, 0), Vector3(1, 2, 0.1f), true);
        auto* hinge = door->AddComponent<HingeJoint>();
        hinge->anchor = Vector3(-0.5f, 0, 0);
        hinge->axis = Vector3(0, 1, 0);
        return hinge;
    }
};

TEST_F(JointsTest, AddingAJointAddsARigidbody) {
    GameObject* g = Make("Lonely");
    g->AddComponent<FixedJoint>();
    EXPECT_NE(g->GetComponent<Rigidbody>(), nullptr);
}

TEST_F(JointsTest, HingeTurnsOnlyAboutItsAxisAndStaysInsideItsLimits) {
    struct Case {
        float min, max, torque;
        float expected;
    } cases[] = {{-30, 30, 20, 30}, {-30, 30, -20, -30}, {0, 45, 20, 45}, {0, 45, -20, 0}};
    for (const Case& c : cases) {
        HingeJoint* hinge = Door();
        hinge->useLimits = true;
        hinge->limits = {c.min, c.max, 0};
        Rigidbody* rb = hinge->GetComponent<Rigidbody>();
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 150; ++i) {
            rb->AddTorque(Vector3(0, c.torque, 0));
            Steps(1);
            lo = std::min(lo, hinge->angle());
            hi = std::max(hi, hinge->angle());
        }
        EXPECT_NEAR(hinge->angle(), c.expected, 2.0f) << c.min << ".." << c.max << " torque " << c.torque;
        EXPECT_GE(lo, c.min - 2.0f);
        EXPECT_LE(hi, c.max + 2.0f);
        // The hinge edge stays where it was, whatever the door does.
        EXPECT_NEAR(Vec3::Distance(rb->transform().TransformPoint(Vector3(-0.5f, 0, 0)), Vector3(0, 1, 0)), 0,
                    0.01f);
        DestroyImmediate(&hinge->gameObject());
    }
}

TEST_F(JointsTest, HingeMotorTurnsAtItsTargetVelocity) {
    HingeJoint* hinge = Door();
    hinge->useMotor = true;
    hinge->motor = {90, 1000, false};
    Steps(50);
    EXPECT_NEAR(hinge->velocity(), 90.0f, 3.0f);
    EXPECT_GT(hinge->angle(), 60.0f);
}

TEST_F(JointsTest, SlerpDriveOfAConfigurableJointPullsAHeldObjectToItsTargetPose) {
    GameObject* hand = Make("Hand");
    hand->transform().SetPosition(Vector3(0, 1, 0));
    hand->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* held = Box("Held", Vector3(0, 1, 0), Vector3(0.2f), true);
    auto* joint = hand->AddComponent<ConfigurableJoint>();
    joint->rotationDriveMode = RotationDriveMode::Slerp;
    const JointDrive drive{3000, 50, std::numeric_limits<float>::max()};
    joint->xDrive = joint->yDrive = joint->zDrive = drive;
    joint->slerpDrive = {300, 5, std::numeric_limits<float>::max()};
    joint->autoConfigureConnectedAnchor = false;
    joint->connectedAnchor = Vector3(0);
    joint->connectedBody = held->GetComponent<Rigidbody>();
    Steps(1);  // connects with the held object at its target pose
    held->transform().SetPositionAndRotation(Vector3(0.4f, 0.7f, 0.3f), Quat::Euler(50, 30, 0));
    Steps(100);
    EXPECT_LT(Vec3::Distance(held->transform().Position(), Vector3(0, 1, 0)), 0.02f);
    EXPECT_LT(Quat::Angle(held->transform().Rotation(), Quaternion(1, 0, 0, 0)), 2.0f);
    // A new target rotation is followed too.
    joint->targetRotation = Quat::Euler(0, 40, 0);
    Steps(100);
    EXPECT_NEAR(Quat::Angle(held->transform().Rotation(), Quaternion(1, 0, 0, 0)), 40.0f, 3.0f);
}

TEST_F(JointsTest, LockedAxesOfAConfigurableJointLeaveOnlyTheFreeDirection) {
    Physics::SetGravity(Vector3(0, -9.81f, 0));
    GameObject* slider = Box("Slider", Vector3(0, 5, 0), Vector3(0.2f), true);
    auto* joint = slider->AddComponent<ConfigurableJoint>();
    joint->xMotion = joint->zMotion = ConfigurableJointMotion::Locked;
    joint->yMotion = ConfigurableJointMotion::Limited;
    joint->linearLimit.limit = 0.5f;
    joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = ConfigurableJointMotion::Locked;
    Steps(1);
    slider->GetComponent<Rigidbody>()->AddForce(Vector3(3, 0, 2), ForceMode::VelocityChange);
    Steps(100);
    const Vector3 p = slider->transform().Position();
    EXPECT_NEAR(p.x, 0.0f, 0.01f);
    EXPECT_NEAR(p.z, 0.0f, 0.01f);
    EXPECT_NEAR(p.y, 4.5f, 0.02f);
}

TEST_F(JointsTest, JointBreaksAboveItsBreakForce) {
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
        EXPECT_EQ(weight->GetComponent<FixedJoint>() == nullptr, c.breaks) << c.breakForce;
        if (c.breaks) {
            EXPECT_EQ(log->forces.size(), 1u);
            EXPECT_GT(log->forces[0], c.breakForce);
            EXPECT_LT(weight->transform().Position().y, 4.5f);
        } else {
            EXPECT_NEAR(weight->transform().Position().y, 5.0f, 0.01f);
        }
        DestroyImmediate(weight);
    }
}

TEST_F(JointsTest, SpringJointPullsBackBeyondItsMaxDistance) {
    Physics::SetGravity(Vector3(0));
    GameObject* ball = Box("Ball", Vector3(0), Vector3(0.2f), true);
    auto* spring = ball->AddComponent<SpringJoint>();
    spring->spring = 200;
    spring->damper = 20;
    spring->maxDistance = 0.5f;
    Steps(1);
    ball->GetComponent<Rigidbody>()->AddForce(Vector3(4, 0, 0), ForceMode::VelocityChange);
    float furthest = 0;
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        furthest = std::max(furthest, Vec3::Magnitude(ball->transform().Position()));
    }
    // Free inside the range, held back beyond it: 4 m/s would carry it 8 m in those two seconds.
    EXPECT_GT(furthest, 0.5f);
    EXPECT_LT(furthest, 0.9f);
}

}  // namespace
}  // namespace tarn::test
