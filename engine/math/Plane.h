#pragma once

#include <cmath>

#include "engine/math/Ray.h"
#include "engine/math/Vec3.h"

namespace engine {

// Points p with Dot(normal, p) + distance == 0; the normal side is the positive side.
struct Plane {
    Vector3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    Plane() = default;
    Plane(const Vector3& inNormal, float d) : normal(Vec3::Normalized(inNormal)), distance(d) {}
    Plane(const Vector3& inNormal, const Vector3& point)
        : normal(Vec3::Normalized(inNormal)), distance(-Vec3::Dot(normal, point)) {}
    Plane(const Vector3& a, const Vector3& b, const Vector3& c)
        : normal(Vec3::Normalized(Vec3::Cross(b - a, c - a))), distance(-Vec3::Dot(normal, a)) {}

    float GetDistanceToPoint(const Vector3& p) const { return Vec3::Dot(normal, p) + distance; }
    bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0.0f; }
    bool SameSide(const Vector3& a, const Vector3& b) const { return GetSide(a) == GetSide(b); }
    Vector3 ClosestPointOnPlane(const Vector3& p) const { return p - normal * GetDistanceToPoint(p); }
    Plane Flipped() const { return Plane(-normal, -distance); }

    // True when the ray meets the plane ahead of its origin; enter is the signed distance along the
    // ray (negative when the plane is behind, 0 when the ray runs parallel).
    bool Raycast(const Ray& ray, float& enter) const {
        const float along = Vec3::Dot(ray.direction, normal);
        if (std::fabs(along) < 1e-7f) {
            enter = 0.0f;
            return false;
        }
        enter = -GetDistanceToPoint(ray.origin) / along;
        return enter > 0.0f;
    }
};

}  // namespace engine
