#pragma once

#include <memory>

#include "engine/physics/Collider.h"

namespace engine {

// A triangle mesh; convex ones (a hull of the vertices) can move on a dynamic rigidbody.
class MeshCollider : public Collider {
public:
    MeshCollider() = default;
    MeshCollider(const MeshCollider& other);
    ~MeshCollider() override;

    std::shared_ptr<PhysicsMesh> sharedMesh;
    bool convex = false;

    ShapeParams Params() const override;
    std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p, const Vector3& scale) const override;

private:
    struct MeshData;
    mutable std::shared_ptr<MeshData> data_;  // keeps the triangles alive for the shape
};

}  // namespace engine
