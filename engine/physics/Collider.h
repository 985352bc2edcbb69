#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/World.h"
#include "engine/physics/PhysicsTypes.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;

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

// The physics layer's bookkeeping of a collider. Copies start fresh, so Instantiate never shares
// library objects between the original and its clone.
struct ColliderRuntime {
    ColliderRuntime();
    ColliderRuntime(const ColliderRuntime&) : ColliderRuntime() {}
    ColliderRuntime& operator=(const ColliderRuntime&) { return *this; }
    ~ColliderRuntime();

    PhysicsWorld* world = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static, trigger or character capsule
    Rigidbody* body = nullptr;                  // set while part of a rigidbody
    int childIndex = -1;                        // index in the body's compound, -1 when the body's only shape
    Vector3 localPosition{0.0f};                // shape pose in the body frame
    Quaternion localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    ShapeParams applied;
    Vector3 appliedScale{1.0f};
    uint64_t seenVersion = 0;
    int appliedLayer = 0;
    size_t listenerKey = SIZE_MAX;
    bool hasListeners = false;
};

// Base of every collider. Disabling it ends its contacts silently; enabling it again while it
// overlaps raises a new enter.
class Collider : public Behaviour {
public:
    Collider() = default;
    Collider(const Collider&) = default;
    ~Collider() override;

    bool isTrigger = false;
    std::shared_ptr<PhysicMaterial> material;  // none: the default material

    Rigidbody* attachedRigidbody() const { return rt_.body; }
    Bounds bounds() const;
    // The nearest point of the collider to position; position itself when inside.
    virtual Vector3 ClosestPoint(const Vector3& position) const;
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override;

    // Engine side.
    virtual ShapeParams Params() const = 0;
    // The shape in the collider's own frame, scaled; null when the collider has no shape.
    virtual std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p, const Vector3& scale) const = 0;
    virtual bool IsCharacter() const { return false; }
    Vector3 WorldCenter() const;
    Quaternion WorldRotation() const;
    const PhysicMaterial& Material() const;
    ColliderRuntime& Runtime() { return rt_; }
    const ColliderRuntime& Runtime() const { return rt_; }

private:
    ColliderRuntime rt_;
};

}  // namespace engine
