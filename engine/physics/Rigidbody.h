#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsTypes.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace engine {

class PhysicsWorld;

// The physics layer's bookkeeping of a rigidbody; copies start fresh.
struct RigidbodyRuntime {
    RigidbodyRuntime();
    RigidbodyRuntime(const RigidbodyRuntime&) : RigidbodyRuntime() {}
    RigidbodyRuntime& operator=(const RigidbodyRuntime&) { return *this; }
    ~RigidbodyRuntime();

    PhysicsWorld* world = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> empty;
    std::vector<Collider*> solids;    // in compound child order
    std::vector<Collider*> triggers;  // own objects that follow the body
    bool shapeDirty = true;
    Vector3 com{0.0f};  // local centre of mass, in the object's unscaled frame
    bool comSet = false;

    // Settings as last given to the simulator.
    float mass = -1.0f;
    bool kinematic = false;
    bool gravity = true;
    int constraints = -1;
    bool detect = true;
    int detection = -1;

    uint64_t seenVersion = 0;
    bool hasMovePosition = false, hasMoveRotation = false;
    bool velocityWritten = false;  // by code since the last step: a release from kinematic keeps it
    Vector3 movePosition{0.0f};
    Quaternion moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 velocity{0.0f}, angularVelocity{0.0f};  // held until the body exists
    Vector3 preVelocity{0.0f};                      // before the solver, for contacts

    // Pose sampled at the top of the frame, to tell frame-driven motion from step-driven motion.
    bool frameSampled = false;
    uint64_t frameVersion = 0;
    Vector3 framePosition{0.0f};
    Quaternion frameRotation{1.0f, 0.0f, 0.0f, 0.0f};
    double lastStepFrameTime = 0.0;
    Vector3 kinematicVelocity{0.0f}, kinematicAngularVelocity{0.0f};
};

class Rigidbody : public Component {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool detectCollisions = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float maxAngularVelocity = 7.0f;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vector3& w);
    Vector3 centerOfMass() const { return rt_.com; }
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports the body at once, for the simulator and the transform alike; velocities are kept.
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    // Applied at the next physics step; a kinematic body moves there over that step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

    // Engine side.
    RigidbodyRuntime& Runtime() { return rt_; }
    const RigidbodyRuntime& Runtime() const { return rt_; }
    Collider* ColliderAt(int childIndex) const;

private:
    // Settings written to the fields this frame (isKinematic, useGravity, mass...) count at once.
    void Settle();

    RigidbodyRuntime rt_;
};

}  // namespace engine
