/*
 * Turns a shared mesh into a Bullet shape and finds the nearest point on it. Convex colliders,
 * triggers and meshes without a full triangle become a hull of the vertices; the rest become a
 * static triangle tree. ClosestPoint makes the same choice, but works from the mesh itself rather
 * than from the shape made earlier. Both paths scale the vertices first and leave out values that
 * are not finite. The triangle shape only points at its arrays, so data_ has to live as long as
 * the shape does.
 */
#include "engine/physics/MeshCollider.h"

#include <limits>

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/MeshHullShape.h"

namespace engine {

TARN_REGISTER_COMPONENT(MeshCollider);

// The array points into the two vectors without owning them, so they must not grow once it is
// filled. Being declared last, it is destroyed first.
struct MeshCollider::MeshData {
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

// data_ and warnedMesh_ start empty in the copy, which builds its own arrays and gives its own
// warning.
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

// Tests the scaled value, because a finite vertex can overflow: 1e30 times a scale of 1e10 is
// infinite in a float. dropped receives the number of vertices left out.
std::vector<btVector3> FinitePoints(const PhysicsMesh& mesh, const Vector3& scale, size_t& dropped) {
    std::vector<btVector3> points;
    points.reserve(mesh.vertices.size());
    for (const Vector3& v : mesh.vertices)
        if (Finite(v * scale)) points.push_back(ToBt(v * scale));
    dropped = mesh.vertices.size() - points.size();
    return points;
}

// The point of triangle abc nearest to p, by the Voronoi regions of its corners and edges.
Vector3 NearestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    // With a (0,0,0), b (2,0,0), c (0,2,0) and p (1,-1,0), d1 is 2, d3 is -2 and vc is -8, so edge
    // ab wins at 2/4 of its length: (1,0,0).
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Vec3::Dot(ab, ap), d2 = Vec3::Dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    const Vector3 bp = p - b;
    const float d3 = Vec3::Dot(ab, bp), d4 = Vec3::Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = Vec3::Dot(ab, cp), d6 = Vec3::Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = va + vb + vc;
    if (!(std::abs(denom) > 0.0f)) return a;  // a degenerate triangle: its corner will do
    // Inside the face the areas act as weights: for the same triangle and p (0.5,0.5,3), va is 8
    // and vb and vc are 4, giving 0.25 of each edge, or (0.5,0.5,0).
    return a + ab * (vb / denom) + ac * (vc / denom);
}

}  // namespace

Vector3 MeshCollider::ClosestPoint(const Vector3& position) const {
    const PhysicsMesh* mesh = sharedMesh.get();
    if (!mesh || mesh->vertices.empty() || !Finite(position)) return Collider::ClosestPoint(position);
    const Vector3 scale = transform().LossyScale();
    const Vector3 origin = WorldCenter();
    const Quaternion rotation = WorldRotation();
    // Must match the choice in MakeShape, or the answer would lie on a different surface from the
    // one that collides.
    const bool hull = convex || isTrigger || mesh->indices.size() < 3;
    if (hull) {
        // The true hull of the points, without the margin the collision shape carries.
        btConvexHullShape shape;
        size_t dropped = 0;
        for (const btVector3& v : FinitePoints(*mesh, scale, dropped)) shape.addPoint(v, false);
        if (shape.getNumPoints() == 0) return Collider::ClosestPoint(position);
        // addPoint was told not to update the bounds each time, so they are computed once here.
        shape.recalcLocalAabb();
        shape.setMargin(0.0f);
        btGjkEpaSolver2::sResults r;
        const btScalar d =
            btGjkEpaSolver2::SignedDistance(ToBt(position), 0.0f, &shape, ToBt(origin, rotation), r);
        // Zero or negative means the point is on or in the hull. The negated test also catches
        // NaN.
        if (!(d > 0.0f) || r.status != btGjkEpaSolver2::sResults::Separated) return position;
        return FromBt(r.witnesses[0]);
    }
    // Only position and rotation are undone, as the corners below carry the scale themselves.
    const Vector3 local = Quat::Inverse(rotation) * (position - origin);
    const size_t count = mesh->vertices.size();
    Vector3 best = local;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        Vector3 corner[3];
        bool sound = true;
        for (size_t k = 0; k < 3; ++k) {
            const int index = mesh->indices[i + k];
            // Once a corner fails, the short circuit keeps later ones from being read.
            sound = sound && index >= 0 && static_cast<size_t>(index) < count;
            if (sound) corner[k] = mesh->vertices[static_cast<size_t>(index)] * scale;
            sound = sound && Finite(corner[k]);
        }
        if (!sound) continue;
        const Vector3 q = NearestOnTriangle(local, corner[0], corner[1], corner[2]);
        const float d = Vec3::SqrMagnitude(q - local);
        // The first of equally near triangles is kept, and a NaN distance never wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    }
    // Still infinite means no triangle was usable, so the base class answers.
    return std::isfinite(bestDistance) ? origin + rotation * best : Collider::ClosestPoint(position);
}

void MeshCollider::WarnNonFinite(const PhysicsMesh* mesh, size_t dropped) const {
    // Only the last mesh is remembered: switching from one faulty mesh to another and back warns
    // three times.
    if (warnedMesh_ == mesh) return;
    warnedMesh_ = mesh;
    Debug::LogWarning(Format("Mesh collider on '{0}': dropped {1} triangles with non-finite vertices.",
                             gameObject().name, dropped),
                      this);
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const ShapeParams& p, const Vector3& scale) const {
    const PhysicsMesh* mesh = static_cast<const PhysicsMesh*>(p.mesh);
    if (!mesh || mesh->vertices.empty()) return nullptr;
    // Whole triangles only: 7 indices give 2 triangles and the last index is ignored.
    const size_t triangles = mesh->indices.size() / 3;
    // Triangle meshes can only be static in Bullet; anything that moves (or a trigger) gets the hull.
    if (p.convex || p.isTrigger || triangles == 0) return MakeHull(*mesh, scale);
    // Every vertex keeps its place in the list, broken ones included, so the mesh's indices still
    // fit.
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
    // With no triangle left there is no shape to build, and the caller gets null.
    if (data->indices.empty()) return nullptr;
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(data->indices.size() / 3);
    // Taken only after the last insert, since a growing vector would move its storage and leave
    // this pointer dangling.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(data->vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
    // btVector3 has a fourth, padding component, so the stride is its full size and not three
    // floats.
    part.m_vertexStride = sizeof(btVector3);
    part.m_vertexType = PHY_FLOAT;
    data->array = std::make_unique<btTriangleIndexVertexArray>();
    data->array->addIndexedMesh(part, PHY_INTEGER);
    // The constructor builds the tree at once, so the mesh part has to be added before. The true
    // asks for quantized bounds, which take less memory.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
    // Replaces the arrays of any triangle shape made before.
    data_ = data;
    return shape;
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeHull(const PhysicsMesh& mesh,
                                                         const Vector3& scale) const {
    size_t dropped = 0;
    std::vector<btVector3> points = FinitePoints(mesh, scale, dropped);
    if (dropped > 0) WarnNonFinite(&mesh, dropped);
    // The points are already scaled, so the hull needs no scaling of its own.
    return MeshHullShape::Make(points);
}

}  // namespace engine
