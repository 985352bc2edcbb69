#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/detail/BodyStore.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace engine {

class Collider;
class PhysicsWorld;
class Transform;

// The physics layer's bookkeeping of a rigidbody; the rigidbody holds it as Fresh.
struct RigidbodyRuntime {
    RigidbodyRuntime();
    RigidbodyRuntime(const RigidbodyRuntime&) = delete;
    ~RigidbodyRuntime();

    PhysicsWorld* world = nullptr;
    Transform* transform = nullptr;  // the body's own, while simulated
    std::unique_ptr<btRigidBody, BodyStore::Release> body;
    std::unique_ptr<btCompoundShape> compound;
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

}  // namespace engine
