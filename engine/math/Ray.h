#pragma once

#include "engine/math/Vec3.h"

namespace engine {

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    // The direction is kept unit length, so distances along the ray are world distances.
    Ray(const Vector3& origin_, const Vector3& direction_)
        : origin(origin_), direction(Vec3::Normalized(direction_)) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
