#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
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

namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void MeshCollider::WarnNonFinite(const PhysicsMesh* mesh, size_t dropped) const {
    if (warnedMesh_ == mesh) return;
    warnedMesh_ = mesh;
    Debug::LogWarning(Format("Mesh collider on '{0}': dropped {1} triangles with non-finite vertices.",
                             gameObject().name, dropped),
                      this);
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const ShapeParams& p, const Vector3& scale) const {
    const PhysicsMesh* mesh = static_cast<const PhysicsMesh*>(p.mesh);
    if (!mesh || mesh->vertices.empty()) return nullptr;
    const size_t triangles = mesh->indices.size() / 3;
    // Triangle meshes can only be static in Bullet; anything that moves (or a trigger) gets the hull.
    if (p.convex || p.isTrigger || triangles == 0) return MakeHull(*mesh, scale);
    auto data = std::make_shared<MeshData>();
    // Bullet's tree must never see a NaN or an infinity: broken corners become the origin and no kept
    // triangle uses them.
    for (const Vector3& v : mesh->vertices)
        data->vertices.push_back(Finite(v * scale) ? ToBt(v * scale) : btVector3(0, 0, 0));
    const size_t count = mesh->vertices.size();
    size_t dropped = 0;
    for (size_t i = 0; i < triangles * 3; i += 3) {
        int corner[3];
        bool sound = true;
        for (size_t k = 0; k < 3; ++k) {
            const int index = mesh->indices[i + k];
            corner[k] = index >= 0 && static_cast<size_t>(index) < count ? index : 0;
            sound = sound && Finite(mesh->vertices[static_cast<size_t>(corner[k])] * scale);
        }
        if (!sound) {
            ++dropped;
            continue;
        }
        data->indices.insert(data->indices.end(), {corner[0], corner[1], corner[2]});
    }
    if (dropped > 0) WarnNonFinite(mesh, dropped);
    if (data->indices.empty()) return nullptr;
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(data->indices.size() / 3);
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

std::unique_ptr<btCollisionShape> MeshCollider::MakeHull(const PhysicsMesh& mesh,
                                                         const Vector3& scale) const {
    auto hull = std::make_unique<btConvexHullShape>();
    size_t dropped = 0;
    for (const Vector3& v : mesh.vertices) {
        if (Finite(v * scale))
            hull->addPoint(ToBt(v * scale), false);
        else
            ++dropped;
    }
    if (dropped > 0) WarnNonFinite(&mesh, dropped);
    if (hull->getNumPoints() == 0) return nullptr;
    hull->recalcLocalAabb();
    return hull;
}

}  // namespace engine
