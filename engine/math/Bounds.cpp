/*
 * Tests a box against points, other boxes and rays by comparing, axis by axis, the corners that
 * Min and Max work out from centre and extents. A negative extent puts lo above hi, so Contains
 * rejects every point.
 */
#include "engine/math/Bounds.h"

#include <cmath>
#include <utility>

#include "engine/math/Mathf.h"

namespace engine {

bool Bounds::Contains(const Vector3& p) const {
    const Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& b) const {
    const Vector3 lo = Min(), hi = Max(), blo = b.Min(), bhi = b.Max();
    return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z && hi.z >= blo.z;
}

bool Bounds::IntersectRay(const Ray& ray, float* distance) const {
    const Vector3 lo = Min(), hi = Max();
    float tNear = 0.0f;  // the ray starts at its origin: nothing behind it counts
    float tFar = Mathf::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis], d = ray.direction[axis];
        if (std::fabs(d) < 1e-12f) {
            // Parallel to this slab: either always within it or never.
            if (o < lo[axis] || o > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - o) / d, t1 = (hi[axis] - o) / d;
        // Going down the axis, the ray meets the high face first: origin 5, direction -1 and slab
        // [0, 2] give 5 and 3, swapped to 3 and 5.
        if (t0 > t1) std::swap(t0, t1);
        tNear = Mathf::Max(tNear, t0);
        tFar = Mathf::Min(tFar, t1);
        // The latest entry lies past the earliest exit. A box behind the origin also ends here,
        // since tFar is negative while tNear stays at 0.
        if (tNear > tFar) return false;
    }
    if (distance) *distance = tNear;
    return true;
}

}  // namespace engine
