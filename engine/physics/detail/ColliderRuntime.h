#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/math/Math.h"
#include "engine/physics/PhysicsTypes.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class Rigidbody;
class Transform;

// What defines a collider's simulated shape; any change rebuilds it.
struct ShapeParams {
    int kind = 0;
    Vector3 center{0.0f};
    Vector3 dims{0.0f};
    int direction = 1;
    const void* mesh = nullptr;
    bool convex = false;
    bool isTrigger = false;
    bool operator==(const ShapeParams&) const = default;
};

// The physics layer's bookkeeping of a collider. The collider holds it as Fresh, so a copy never
// shares library objects with its original.
struct ColliderRuntime {
    ColliderRuntime();
    ColliderRuntime(const ColliderRuntime&) = delete;
    ~ColliderRuntime();

    PhysicsWorld* world = nullptr;
    const Transform* transform = nullptr;  // the collider's own, while registered
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static, trigger or character capsule
    Rigidbody* body = nullptr;                  // set while part of a rigidbody
    int childIndex = -1;                        // index in the body's compound, -1 when the body's only shape
    Vector3 localPosition{0.0f};                // shape pose in the body frame
    Quaternion localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    ShapeParams applied;
    PhysicMaterial surface;  // the material as last given to the simulator
    Vector3 appliedScale{1.0f};
    uint64_t seenVersion = 0;
    int appliedLayer = 0;
    size_t slot = 0;  // in the world's list; removals before it only move it to the front
    // Whether anyone listens to the collider's contacts, as of these listener counts.
    uint64_t heardEpoch = 0;
    bool heard = false;
};

}  // namespace engine
