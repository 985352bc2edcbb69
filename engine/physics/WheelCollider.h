#pragma once

#include <vector>

#include "engine/core/Fresh.h"
#include "engine/physics/Collider.h"

namespace engine {

// A raycast suspension with a simple tyre model, applied to the rigidbody above it every step.
// Torques in newton-metres, steerAngle in degrees about the body's up axis.
class WheelCollider : public Collider {
public:
    Vector3 center{0.0f};
    float radius = 0.5f;
    float mass = 20.0f;
    float wheelDampingRate = 0.25f;
    float suspensionDistance = 0.3f;
    float forceAppPointDistance = 0.0f;
    JointSpring suspensionSpring{35000.0f, 4500.0f, 0.5f};
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;  // a NaN or infinite input (here or in the torques) counts as 0

    float rpm() const { return rpm_; }
    bool isGrounded() const { return grounded_; }
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    bool GetGroundHit(WheelHit& hit) const;

    void OnEnable() override;
    void OnDisable() override;
    ShapeParams Params() const override;
    FieldBytes ShapeFields() const override { return RunTo(suspensionDistance); }
    std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p, const Vector3& scale) const override;

    // Engine side.
    void PreStep(PhysicsWorld& world, float dt);
    void BodyRemoved(Rigidbody& body);

private:
    Rigidbody* FindBody(const PhysicsWorld& world) const;
    enum Input { Steer = 1, Motor = 2, Brake = 4 };
    // The input, or 0 with one warning per input while it is not finite.
    float Checked(float value, Input input) const;

    bool grounded_ = false;
    float rpm_ = 0.0f;
    float spin_ = 0.0f;  // degrees
    float travel_ = 0.0f;
    float hitDistance_ = 0.0f;
    WheelHit hit_;
    Ref<Collider> ground_;
    mutable Fresh<int> warned_;
    Fresh<std::vector<RaycastHit>> hits_;  // Input bits already warned about
};

}  // namespace engine
