/*
 * Builds a four-wheeled car from a box body and wheel colliders and checks how it stands, drives
 * and brakes, and how it takes broken input. Each test lays its own ground, takes the wheel
 * pointers from the shared builder, sets their public inputs and advances the simulation before
 * measuring. The ground must be there before stepping starts, since the car begins above it and
 * has to settle.
 */
#include <limits>

#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace tarn::test {
namespace {

class WheelsTest : public PhysicsTest {
protected:
    // Returns the wheels in a fixed order: front-left, front-right, rear-left, rear-right, with +z
    // as forward. The tests rely on index 0 being the front-left wheel. Each wheel object is a
    // child of the car, so its position is an offset from the body's centre.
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
        // A wheel standing on ground at height 0 has its centre one radius, 0.35, above it.
        EXPECT_NEAR(pos.y, w->radius, 0.02f);
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider->gameObject().name, "Floor");
        // Each wheel should carry a quarter of the weight: 1000 * 9.81 / 4 = 2452.5 N, give or
        // take 300.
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
    // Velocity is taken in the car's own frame, so a slight change of heading does not count as
    // sideways motion.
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

TEST_F(WheelsTest, NonFiniteInputsCountAsZeroWithOneWarning) {
    // A car driving off with one input broken on its front-left wheel goes exactly as with that
    // input at 0, and its wheel poses stay finite.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* field;
        float WheelCollider::*input;
        float broken;
    } cases[] = {
        {"steerAngle", &WheelCollider::steerAngle, nan},   {"steerAngle", &WheelCollider::steerAngle, -inf},
        {"motorTorque", &WheelCollider::motorTorque, nan}, {"motorTorque", &WheelCollider::motorTorque, inf},
        {"brakeTorque", &WheelCollider::brakeTorque, nan}, {"brakeTorque", &WheelCollider::brakeTorque, inf},
    };
    const auto drive = [this](float WheelCollider::*input, float value) {
        GameObject* road = Box("Road", Vector3(0, -0.5f, 0), Vector3(20, 1, 400), false);
        auto wheels = Car();
        for (WheelCollider* w : wheels) w->motorTorque = 300;
        // Set after the loop so that it also wins when the input is motorTorque: wheel 0 then gets
        // the tested value while the other three keep 300.
        wheels[0]->*input = value;
        Steps(120);
        GameObject* car = GameObject::Find("Car");
        const Vector3 at = car->transform().Position();
        for (WheelCollider* w : wheels) {
            Vector3 pos;
            Quaternion rot;
            w->GetWorldPose(pos, rot);
            EXPECT_TRUE(std::isfinite(rot.x + rot.y + rot.z + rot.w) && std::isfinite(pos.x + pos.y + pos.z));
        }
        // The car goes before the next run, or Find("Car") could return the old one and the two
        // runs would not start alike.
        DestroyImmediate(car);
        DestroyImmediate(road);
        return at;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.broken));
        const Vector3 clean = drive(c.input, 0.0f);
        // Drops what the clean run logged, so the count below covers only the 120 steps with the
        // broken input.
        log.Clear();
        const Vector3 broken = drive(c.input, c.broken);
        EXPECT_LT(Vec3::Distance(clean, broken), 1e-4f);
        EXPECT_GT(std::abs(broken.z), 0.5f);  // it did drive
        EXPECT_EQ(log.Matching(c.field).size(), 1u);
        EXPECT_TRUE(std::isfinite(broken.x + broken.y + broken.z));
    }
}

}  // namespace
}  // namespace tarn::test
