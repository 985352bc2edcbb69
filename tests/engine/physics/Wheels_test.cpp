#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace tarn::test {
namespace {

class WheelsTest : public PhysicsTest {
protected:
    std::vector<WheelCollider*> Car() {
        GameObject* car = Box("Car", Vector3(0, 1, 0), Vector3(1.8f, 0.5f, 4), true);
        car->GetComponent<Rigidbody>()->mass = 1000;
        std::vector<WheelCollider*> wheels;
        for (const Vector3 at : {Vector3(-0.9f, -0.2f, 1.4f), Vector3(0.9f, -0.2f, 1.4f),
                                 Vector3(-0.9f, -0.2f, -1.4f), Vector3(0.9f, -0.2f, -1.4f)}) {
            GameObject* w = Make("Wheel", &car->transform());
            w->transform().SetLocalPosition(at);
            auto* wheel = w->AddComponent<WheelCollider>();
            wheel->radius = 0.35f;
            wheels.push_back(wheel);
        }
        return wheels;
    }
};

TEST_F(WheelsTest, CarRestsOnItsSuspension) {
    Floor();
    auto wheels = Car();
    Steps(150);
    for (WheelCollider* w : wheels) {
        EXPECT_TRUE(w->isGrounded());
        Vector3 pos;
        Quaternion rot;
        w->GetWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, w->radius, 0.02f);
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider->gameObject().name, "Floor");
        EXPECT_NEAR(hit.force, 1000 * 9.81f / 4, 300.0f);
    }
    const float y = GameObject::Find("Car")->transform().Position().y;
    EXPECT_GT(y, 0.5f);
    EXPECT_LT(y, 1.0f);
}

TEST_F(WheelsTest, MotorTorqueAcceleratesAndBrakeTorqueStops) {
    Box("Road", Vector3(0, -0.5f, 0), Vector3(20, 1, 400), false);
    auto wheels = Car();
    Rigidbody* body = GameObject::Find("Car")->GetComponent<Rigidbody>();
    Steps(100);
    for (WheelCollider* w : wheels) w->motorTorque = 400;
    Steps(150);
    const Vector3 v = body->transform().InverseTransformDirection(body->velocity());
    EXPECT_GT(v.z, 5.0f);
    EXPECT_LT(std::abs(v.x), 0.1f * v.z);  // rolling, not skidding
    EXPECT_GT(wheels[0]->rpm(), 100.0f);
    for (WheelCollider* w : wheels) {
        w->motorTorque = 0;
        w->brakeTorque = 3000;
    }
    Steps(200);
    EXPECT_LT(std::abs(body->velocity().z), 0.05f);
}

}  // namespace
}  // namespace tarn::test
