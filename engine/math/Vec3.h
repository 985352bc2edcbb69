#pragma once

#include "engine/math/Types.h"

namespace engine::Vec3 {

inline const Vector3 Zero{0.0f, 0.0f, 0.0f};
inline const Vector3 One{1.0f, 1.0f, 1.0f};
inline const Vector3 Up{0.0f, 1.0f, 0.0f};
inline const Vector3 Down{0.0f, -1.0f, 0.0f};
inline const Vector3 Forward{0.0f, 0.0f, 1.0f};
inline const Vector3 Back{0.0f, 0.0f, -1.0f};
inline const Vector3 Right{1.0f, 0.0f, 0.0f};
inline const Vector3 Left{-1.0f, 0.0f, 0.0f};

inline float Dot(const Vector3& a, const Vector3& b) {
    return glm::dot(a, b);
}
// Left-handed: Cross(Right, Up) is Forward.
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    return glm::cross(a, b);
}
inline float SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}
inline float Magnitude(const Vector3& v) {
    return glm::length(v);
}
inline float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(b - a);
}
// Vectors shorter than 1e-5 normalise to zero rather than to noise.
inline Vector3 Normalized(const Vector3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vector3(0.0f);
}
inline Vector3 Scale(const Vector3& a, const Vector3& b) {
    return a * b;
}
inline Vector3 Min(const Vector3& a, const Vector3& b) {
    return glm::min(a, b);
}
inline Vector3 Max(const Vector3& a, const Vector3& b) {
    return glm::max(a, b);
}
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, glm::clamp(t, 0.0f, 1.0f));
}
inline Vector3 Reflect(const Vector3& inDirection, const Vector3& normal) {
    return inDirection - 2.0f * glm::dot(normal, inDirection) * normal;
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
// Turns current's direction toward target's by at most maxRadiansDelta while its length moves by at
// most maxMagnitudeDelta.
Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                      float maxMagnitudeDelta);
// Interpolates direction along the arc and length linearly; t clamped.
Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
Vector3 Project(const Vector3& v, const Vector3& onNormal);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
// Unsigned angle in degrees, 0..180; 0 when either vector is zero.
float Angle(const Vector3& from, const Vector3& to);
// Angle in degrees, positive when the turn from 'from' to 'to' is a positive rotation about axis.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime);
// Makes normal unit length and tangent unit length and perpendicular to it (and binormal to both).
void OrthoNormalize(Vector3& normal, Vector3& tangent);
void OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal);

}  // namespace engine::Vec3
