#pragma once

#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

namespace engine {

// A convex hull that collides at its points' true surface: Bullet adds the margin outward, so the
// points are moved inward by it first. The true face planes are kept for exact rays.
class MeshHullShape : public btConvexHullShape {
public:
    // From finite points; empty when there are none.
    static std::unique_ptr<MeshHullShape> Make(const std::vector<btVector3>& points);

    // Outward unit normal in xyz, offset in w: n.x = w on the face. Empty for a flat hull.
    const std::vector<btVector4>& Planes() const { return planes_; }

private:
    std::vector<btVector4> planes_;
};

}  // namespace engine
