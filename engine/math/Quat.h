#pragma once

#include "engine/math/Types.h"

namespace engine::Quat {

// Left-handed, +Y up, +Z forward; angles in degrees. q1 * q2 applies q2 first.
inline Quaternion Identity() {
    return Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
}

// Rotates about the fixed axes Z, then X, then Y: Ry * Rx * Rz.
Quaternion Euler(float x, float y, float z);
Quaternion Euler(const Vector3& euler);
// Each angle in [0, 360); x is read from [-90, 90]. At x = +-90 the z angle is 0.
Vector3 EulerAngles(const Quaternion& q);

Quaternion AngleAxis(float degrees, const Vector3& axis);
// No shortest-arc correction: a quaternion with w < 0 reads as an angle above 180.
void ToAngleAxis(const Quaternion& q, float& degrees, Vector3& axis);

// Rotation whose +Z is forward and whose +Y leans to up. Zero forward gives identity.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0.0f, 1.0f, 0.0f));
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
// Normalised lerp along the shorter arc, t clamped to [0, 1].
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
// Degrees between the two rotations, 0..180.
float Angle(const Quaternion& a, const Quaternion& b);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

Quaternion Inverse(const Quaternion& q);
Quaternion Normalize(const Quaternion& q);
float Dot(const Quaternion& a, const Quaternion& b);
inline Vector3 Rotate(const Quaternion& q, const Vector3& v) {
    return q * v;
}

}  // namespace engine::Quat
