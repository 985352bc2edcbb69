#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "engine/physics/BulletConvert.h"

namespace engine {

TARN_REGISTER_COMPONENT(MeshCollider);

struct MeshCollider::MeshData {
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

MeshCollider::MeshCollider(const MeshCollider& other)
    : Collider(other), sharedMesh(other.sharedMesh), convex(other.convex) {}

MeshCollider::~MeshCollider() = default;

ShapeParams MeshCollider::Params() const {
    ShapeParams p;
    p.kind = 4;
    p.mesh = sharedMesh.get();
    p.convex = convex;
    p.isTrigger = isTrigger;
    return p;
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const ShapeParams& p, const Vector3& scale) const {
    const PhysicsMesh* mesh = static_cast<const PhysicsMesh*>(p.mesh);
    if (!mesh || mesh->vertices.empty()) return nullptr;
    const size_t triangles = mesh->indices.size() / 3;
    // Triangle meshes can only be static in Bullet; anything that moves (or a trigger) gets the hull.
    if (p.convex || p.isTrigger || triangles == 0) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vector3& v : mesh->vertices) hull->addPoint(ToBt(v * scale), false);
        hull->recalcLocalAabb();
        return hull;
    }
    auto data = std::make_shared<MeshData>();
    for (const Vector3& v : mesh->vertices) data->vertices.push_back(ToBt(v * scale));
    for (size_t i = 0; i < triangles * 3; ++i) {
        const int index = mesh->indices[i];
        data->indices.push_back(index >= 0 && static_cast<size_t>(index) < mesh->vertices.size() ? index : 0);
    }
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(triangles);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(data->vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
    part.m_vertexStride = sizeof(btVector3);
    part.m_vertexType = PHY_FLOAT;
    data->array = std::make_unique<btTriangleIndexVertexArray>();
    data->array->addIndexedMesh(part, PHY_INTEGER);
    auto shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
    data_ = data;
    return shape;
}

}  // namespace engine
