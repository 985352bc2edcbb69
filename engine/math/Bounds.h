#pragma once

#include "engine/math/Ray.h"
#include "engine/math/Vec3.h"

namespace engine {

// Axis-aligned box. Contains and Intersects count the faces as inside.
struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};

    Bounds() = default;
    Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

    Vector3 Size() const { return extents * 2.0f; }
    void SetSize(const Vector3& size) { extents = size * 0.5f; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    void SetMinMax(const Vector3& min, const Vector3& max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }

    bool Contains(const Vector3& p) const;
    void Encapsulate(const Vector3& point) { SetMinMax(Vec3::Min(Min(), point), Vec3::Max(Max(), point)); }
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.Min());
        Encapsulate(b.Max());
    }
    // Grows the size (not the extents) by amount on every axis.
    void Expand(float amount) { extents += Vector3(amount * 0.5f); }
    void Expand(const Vector3& amount) { extents += amount * 0.5f; }
    bool Intersects(const Bounds& b) const;
    // The point itself when inside, else the nearest point on the surface.
    Vector3 ClosestPoint(const Vector3& p) const { return glm::clamp(p, Min(), Max()); }
    float SqrDistance(const Vector3& p) const { return Vec3::SqrMagnitude(ClosestPoint(p) - p); }
    // True when the ray meets the box; distance (if given) is where it enters, 0 from inside.
    bool IntersectRay(const Ray& ray, float* distance = nullptr) const;

    bool operator==(const Bounds&) const = default;
};

}  // namespace engine
