/*
 * Implements the longer 3D vector operations: stepping, arc interpolation, projection, damping and
 * building perpendicular axes. Slerp and RotateTowards split each vector into direction and
 * length, turn the direction through TurnToward and blend the length separately. Nothing is kept
 * between calls; SmoothDamp carries its state in the caller's velocity.
 */
#include "engine/math/Vec3.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"

namespace engine::Vec3 {
namespace {

Vector3 AnyPerpendicular(const Vector3& unit) {
    // The helper axis must not be nearly parallel to unit, or the cross product vanishes. With |x|
    // at 0.9 or more, |y| is below 0.44, so Up is far enough away.
    const Vector3 other = std::fabs(unit.x) < 0.9f ? Right : Up;
    return glm::normalize(glm::cross(unit, other));
}

// Unit vector from a toward b, turned by 'radians' about their common axis.
Vector3 TurnToward(const Vector3& a, const Vector3& b, float radians) {
    Vector3 axis = glm::cross(a, b);
    // Parallel and opposite vectors have no usable cross product. For opposite ones any
    // perpendicular axis gives a valid half turn, so one is picked.
    if (SqrMagnitude(axis) < 1e-12f) axis = AnyPerpendicular(a);
    return glm::normalize(glm::angleAxis(radians, glm::normalize(axis)) * a);
}

}  // namespace

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    return SqrMagnitude(v) > maxLength * maxLength ? Normalized(v) * maxLength : v;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 diff = target - current;
    const float dist = glm::length(diff);
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + diff / dist * maxDistanceDelta;
}

Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                      float maxMagnitudeDelta) {
    const float lc = glm::length(current), lt = glm::length(target);
    // A vector this short has no reliable direction to turn, so the step is a straight line
    // instead.
    if (!(lc > 1e-6f) || !(lt > 1e-6f)) return MoveTowards(current, target, maxMagnitudeDelta);
    const Vector3 a = current / lc, b = target / lt;
    const float angle = std::acos(Mathf::Clamp(glm::dot(a, b), -1.0f, 1.0f));
    // The upper bound stops the turn at the target. A negative delta turns away from it, at most
    // until the result points exactly opposite: with 120 degrees between them, the limit is -60.
    const float turn = Mathf::Clamp(maxRadiansDelta, angle - Mathf::PI, angle);
    const float length = Mathf::MoveTowards(lc, lt, maxMagnitudeDelta);
    return TurnToward(a, b, turn) * length;
}

Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    const float la = glm::length(a), lb = glm::length(b);
    if (!(la > 1e-6f) || !(lb > 1e-6f)) return LerpUnclamped(a, b, t);
    const Vector3 ua = a / la, ub = b / lb;
    const float angle = std::acos(Mathf::Clamp(glm::dot(ua, ub), -1.0f, 1.0f));
    return TurnToward(ua, ub, angle * t) * Mathf::LerpUnclamped(la, lb, t);
}

Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    const float sqr = SqrMagnitude(onNormal);
    // Dividing by the squared length means onNormal need not be unit length, but a near-zero one
    // has to be caught here.
    if (!(sqr > 1e-15f)) return Zero;
    return onNormal * (glm::dot(v, onNormal) / sqr);
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
}

float Angle(const Vector3& from, const Vector3& to) {
    const float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (!(denom > 1e-15f)) return 0.0f;
    return std::acos(Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    return Angle(from, to) * Mathf::Sign(glm::dot(axis, glm::cross(from, to)));
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
    // A floor on the time keeps omega finite when the caller passes 0.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling it; x = 1 gives about 0.3683 against 0.3679.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Limits speed by capping the gap the spring sees; a target farther away is chased through the
    // nearer goal below.
    const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const Vector3 goal = current - change;
    const Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vector3 output = goal + (change + temp) * decay;
    // A positive dot product means the step went past the target, so it lands there and the
    // velocity is cleared to prevent swinging back.
    if (glm::dot(target - current, output - target) > 0.0f) {
        output = target;
        velocity = Zero;
    }
    return output;
}

void OrthoNormalize(Vector3& normal, Vector3& tangent) {
    normal = Normalized(normal);
    if (normal == Zero) normal = Forward;
    // The normal has to be final before this, since the tangent is made perpendicular to it. A
    // tangent parallel to the normal leaves nothing and gets a replacement.
    tangent = Normalized(tangent - Project(tangent, normal));
    if (tangent == Zero) tangent = AnyPerpendicular(normal);
}

void OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal) {
    OrthoNormalize(normal, tangent);
    binormal = Normalized(binormal - Project(binormal, normal) - Project(binormal, tangent));
    // The cross product of two perpendicular unit vectors is already unit length.
    if (binormal == Zero) binormal = glm::cross(normal, tangent);
}

}  // namespace engine::Vec3
