#pragma once

#include <cstddef>
#include <memory>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/detail/ColliderRuntime.h"

namespace engine {

// Base of every collider. Disabling it ends its contacts silently; enabling it again while it
// overlaps raises a new enter.
class Collider : public Behaviour {
    // First, so that the trigger flag ends the base and meets the shape fields of the derived class.
    Fresh<ColliderRuntime> rt_;

public:
    Collider() = default;
    Collider(const Collider&) = default;
    ~Collider() override;

    std::shared_ptr<PhysicMaterial> material;  // none: the default material
    bool isTrigger = false;

    Rigidbody* attachedRigidbody() const { return rt_->body; }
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
    // What Params() reads, as one run of bytes from isTrigger to the derived class's last shape
    // field: the check made before every query compares them with a copy rather than building
    // Params(). The run may hold padding or other members; a change to them costs one sync.
    struct FieldBytes {
        const std::byte* at = nullptr;
        size_t size = 0;
    };
    virtual FieldBytes ShapeFields() const = 0;
    // The shape in the collider's own frame, scaled; null when the collider has no shape.
    virtual std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p, const Vector3& scale) const = 0;
    virtual bool IsCharacter() const { return false; }
    Vector3 WorldCenter() const;
    Quaternion WorldRotation() const;
    const PhysicMaterial& Material() const { return material ? *material : kDefaultMaterial; }
    ColliderRuntime& Runtime() { return rt_.value; }
    const ColliderRuntime& Runtime() const { return rt_.value; }

protected:
    // From isTrigger to the end of last, a member of the derived class.
    template <class Last>
    FieldBytes RunTo(const Last& last) const {
        const auto* from = reinterpret_cast<const std::byte*>(&isTrigger);
        const auto* to = reinterpret_cast<const std::byte*>(&last) + sizeof(Last);
        return {from, static_cast<size_t>(to - from)};
    }
};

}  // namespace engine
