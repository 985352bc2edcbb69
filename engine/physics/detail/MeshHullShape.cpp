#include "engine/physics/detail/MeshHullShape.h"

#include <algorithm>
#include <memory>

#include <LinearMath/btConvexHullComputer.h>

namespace engine {

namespace {

constexpr btScalar kMargin = 0.04f;
// A thin hull shrinks by at most this share of its inner radius, and keeps that much margin.
constexpr btScalar kShrinkClamp = 0.25f;

// Newell's normal of one face, robust to collinear corners.
btVector3 FaceNormal(const btConvexHullComputer& hull, int face) {
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[face]];
    const btConvexHullComputer::Edge* e = first;
    btVector3 n(0, 0, 0);
    do {
        const btVector3& a = hull.vertices[e->getSourceVertex()];
        const btVector3& b = hull.vertices[e->getTargetVertex()];
        n += btVector3((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()),
                       (a.x() - b.x()) * (a.y() + b.y()));
        e = e->getNextEdgeOfFace();
    } while (e != first);
    return n;
}

btVector3 Centre(const btConvexHullComputer& hull) {
    btVector3 centre(0, 0, 0);
    for (int i = 0; i < hull.vertices.size(); ++i) centre += hull.vertices[i];
    return centre / static_cast<btScalar>(hull.vertices.size());
}

// An outward plane through `on`, or nothing when n has no direction.
void AddPlane(btVector3 n, const btVector3& on, const btVector3& centre, std::vector<btVector4>& planes) {
    if (!(n.length2() > 0)) return;
    n.normalize();
    if (n.dot(on - centre) < 0) n = -n;
    planes.emplace_back(n.x(), n.y(), n.z(), n.dot(on));
}

std::vector<btVector4> FacePlanes(const btConvexHullComputer& hull) {
    std::vector<btVector4> planes;
    const btVector3 centre = Centre(hull);
    for (int f = 0; f < hull.faces.size(); ++f)
        AddPlane(FaceNormal(hull, f), hull.vertices[hull.edges[hull.faces[f]].getSourceVertex()], centre,
                 planes);
    return planes;
}

// A flat polygon: its two sides, and a plane standing on each edge so a ray past the rim misses.
std::vector<btVector4> FlatPlanes(const btConvexHullComputer& hull) {
    if (hull.faces.size() != 2) return {};
    const btVector3 normal = FaceNormal(hull, 0);
    if (!(normal.length2() > 0)) return {};
    const btVector3 centre = Centre(hull);
    const btVector3& on = hull.vertices[hull.edges[hull.faces[0]].getSourceVertex()];
    const btVector3 unit = normal.normalized();
    std::vector<btVector4> planes = {btVector4(unit.x(), unit.y(), unit.z(), unit.dot(on)),
                                     btVector4(-unit.x(), -unit.y(), -unit.z(), -unit.dot(on))};
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[0]];
    const btConvexHullComputer::Edge* e = first;
    do {
        const btVector3& a = hull.vertices[e->getSourceVertex()];
        AddPlane((hull.vertices[e->getTargetVertex()] - a).cross(normal), a, centre, planes);
        e = e->getNextEdgeOfFace();
    } while (e != first);
    return planes;
}

// How far the shrunk points sit inside the true faces, at the least.
btScalar Inset(const btConvexHullComputer& shrunk, const std::vector<btVector4>& planes) {
    btScalar inset = BT_LARGE_FLOAT;
    for (const btVector4& p : planes) {
        btScalar reach = -BT_LARGE_FLOAT;
        for (int i = 0; i < shrunk.vertices.size(); ++i)
            reach = std::max(reach, btVector3(p.x(), p.y(), p.z()).dot(shrunk.vertices[i]));
        inset = std::min(inset, p.w() - reach);
    }
    return inset;
}

}  // namespace

std::unique_ptr<MeshHullShape> MeshHullShape::Make(const std::vector<btVector3>& points) {
    if (points.empty()) return nullptr;
    auto shape = std::make_unique<MeshHullShape>();
    const int count = static_cast<int>(points.size());
    const float* coords = points[0].m_floats;
    btConvexHullComputer exact, shrunk;
    if (exact.compute(coords, sizeof(btVector3), count, 0, 0) < 0 || exact.vertices.size() == 0) {
        for (const btVector3& p : points) shape->addPoint(p, false);
        shape->recalcLocalAabb();
        return shape;  // Bullet could not make a hull: it keeps its own margin
    }
    std::vector<btVector4> planes = FacePlanes(exact);
    const btScalar inset = shrunk.compute(coords, sizeof(btVector3), count, kMargin, kShrinkClamp) > 0
                               ? Inset(shrunk, planes)
                               : 0;
    const btConvexHullComputer& kept = inset > 0 ? shrunk : exact;
    for (int i = 0; i < kept.vertices.size(); ++i) shape->addPoint(kept.vertices[i], false);
    if (inset > 0) {
        shape->setMargin(inset);
        shape->planes_ = std::move(planes);
    } else if (exact.faces.size() == 2) {
        // Flat: it cannot be shrunk, so it goes without a margin, as a triangle does.
        shape->setMargin(0);
        shape->planes_ = FlatPlanes(exact);
    }
    shape->recalcLocalAabb();
    return shape;
}

}  // namespace engine
