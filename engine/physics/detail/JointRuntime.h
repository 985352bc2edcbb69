#pragma once

#include <memory>

#include "engine/math/Math.h"

class btGeneric6DofSpring2Constraint;
class btTransform;
struct btJointFeedback;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// The physics layer's bookkeeping of a joint; the joint holds it as Fresh, so copies start
// unconnected.
struct JointRuntime {
    JointRuntime();
    JointRuntime(const JointRuntime&) = delete;
    ~JointRuntime();

    PhysicsWorld* world = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    std::unique_ptr<btJointFeedback> feedback;
    Rigidbody* body = nullptr;
    Rigidbody* connected = nullptr;  // null: the world
    Quaternion frameInConnected{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 appliedComA{0.0f}, appliedComB{0.0f};  // centres of mass the frames were given for
    Vector3 appliedAnchor{0.0f}, appliedConnectedAnchor{0.0f}, appliedAxis{0.0f};
    Vector3 force{0.0f}, torque{0.0f};
    bool broken = false;
};

}  // namespace engine
