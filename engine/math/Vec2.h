/*
 * Small stateless helpers over glm for 2D vectors, with guards where a length is divided by, so
 * zero vectors give a defined result. Angles come out in degrees.
 */
#pragma once

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Types.h"

namespace engine::Vec2 {

inline const Vector2 Zero{0.0f, 0.0f};
inline const Vector2 One{1.0f, 1.0f};
inline const Vector2 Up{0.0f, 1.0f};
inline const Vector2 Down{0.0f, -1.0f};
inline const Vector2 Right{1.0f, 0.0f};
inline const Vector2 Left{-1.0f, 0.0f};

inline float Dot(const Vector2& a, const Vector2& b) {
    return glm::dot(a, b);
}
inline float SqrMagnitude(const Vector2& v) {
    return glm::dot(v, v);
}
inline float Magnitude(const Vector2& v) {
    return glm::length(v);
}
inline float Distance(const Vector2& a, const Vector2& b) {
    return glm::length(b - a);
}
inline Vector2 Normalized(const Vector2& v) {
    const float len = glm::length(v);
    // Shorter vectors become zero, so callers can get a result that is not unit length.
    return len > 1e-5f ? v / len : Vector2(0.0f);
}
inline Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return a + (b - a) * t;
}
inline Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
inline Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    const Vector2 diff = target - current;
    const float dist = glm::length(diff);
    // The zero test matters when the delta is negative: already at the target, the first test
    // fails and the division below would be by zero. From (0, 0) to (3, 4) with delta 2, the
    // result is (1.2, 1.6).
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + diff / dist * maxDistanceDelta;
}
inline Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
    return SqrMagnitude(v) > maxLength * maxLength ? Normalized(v) * maxLength : v;
}
// Unsigned angle in degrees, 0..180.
inline float Angle(const Vector2& from, const Vector2& to) {
    const float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    // Written as a negated comparison so that NaN also returns 0.
    if (!(denom > 1e-15f)) return 0.0f;
    // Rounding can push the cosine just past 1, where acos gives NaN.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
// Counter-clockwise (from +X toward +Y) is positive.
inline float SignedAngle(const Vector2& from, const Vector2& to) {
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

}  // namespace engine::Vec2
