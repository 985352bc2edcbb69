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

    // Exact: on the hull for a convex collider (the position itself inside it), on the nearest
    // triangle for a triangle mesh.
    Vector3 ClosestPoint(const Vector3& position) const override;
    ShapeParams Params() const override;
    FieldBytes ShapeFields() const override { return RunTo(convex); }
    std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p, const Vector3& scale) const override;

private:
    struct MeshData;
    std::unique_ptr<btCollisionShape> MakeHull(const PhysicsMesh& mesh, const Vector3& scale) const;
    void WarnNonFinite(const PhysicsMesh* mesh, size_t dropped) const;

    mutable std::shared_ptr<MeshData> data_;           // keeps the triangles alive for the shape
    mutable const PhysicsMesh* warnedMesh_ = nullptr;  // warned once per mesh
};

}  // namespace engine
