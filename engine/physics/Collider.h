#pragma once

#include <memory>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/detail/ColliderRuntime.h"

namespace engine {

// Base of every collider. Disabling it ends its contacts silently; enabling it again while it
// overlaps raises a new enter.
class Collider : public Behaviour {
public:
    Collider() = default;
    Collider(const Collider&) = default;
    ~Collider() override;

    bool isTrigger = false;
    std::shared_ptr<PhysicMaterial> material;  // none: the default material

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
    // The shape in the collider's own frame, scaled; null when the collider has no shape.
    virtual std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p, const Vector3& scale) const = 0;
    virtual bool IsCharacter() const { return false; }
    Vector3 WorldCenter() const;
    Quaternion WorldRotation() const;
    const PhysicMaterial& Material() const { return material ? *material : kDefaultMaterial; }
    ColliderRuntime& Runtime() { return rt_.value; }
    const ColliderRuntime& Runtime() const { return rt_.value; }

private:
    Fresh<ColliderRuntime> rt_;
};

}  // namespace engine
