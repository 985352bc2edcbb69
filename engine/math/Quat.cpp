/*
 * Builds, reads back, blends and compares rotations, with angles in degrees at the interface.
 * Euler and EulerAngles share one order, so a change to either must be matched in the other.
 * Vectors and quaternions too short to normalize give the identity in the functions that build a
 * rotation or normalize one. A quaternion and its negation are the same rotation, which is why the
 * blends and Angle look at the sign of the dot product.
 */
#include "engine/math/Quat.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine::Quat {
namespace {

// Angles read back lie in [0, 360); a value that rounds to 360 is 0.
float Wrap360(double degrees) {
    double r = std::fmod(degrees, 360.0);
    // fmod keeps the sign of its input, so -90 needs a full turn added to become 270.
    if (r < 0.0) r += 360.0;
    const float f = static_cast<float>(r);
    // Narrowing can round a value just below 360 up to it, hence the second check. Adding 0.0f
    // turns negative zero into plain zero.
    return f >= 360.0f ? 0.0f : f + 0.0f;
}

Vector3 AnyOrthogonal(const Vector3& v) {
    // The argument is a unit vector. Switching axes when x dominates keeps the two from being
    // nearly parallel, where the cross product would vanish.
    const Vector3 other = std::fabs(v.x) < 0.9f ? Vector3(1.0f, 0.0f, 0.0f) : Vector3(0.0f, 1.0f, 0.0f);
    return glm::normalize(glm::cross(v, other));
}

}  // namespace

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    const float len = glm::length(axis);
    // Written as a negated comparison so that a NaN length also gives the identity.
    if (!(len > 1e-12f)) return Identity();
    return glm::angleAxis(degrees * Mathf::Deg2Rad, axis / len);
}

Quaternion Euler(float x, float y, float z) {
    // The rightmost factor acts first: roll about z, then x, then y.
    return AngleAxis(y, Vector3(0, 1, 0)) * AngleAxis(x, Vector3(1, 0, 0)) * AngleAxis(z, Vector3(0, 0, 1));
}

Quaternion Euler(const Vector3& euler) {
    return Euler(euler.x, euler.y, euler.z);
}

Vector3 EulerAngles(const Quaternion& q) {
    // Matrix elements of M = Ry * Rx * Rz, in double so the near-lock cases keep their digits.
    double w = q.w, x = q.x, y = q.y, z = q.z;
    const double n = std::sqrt(w * w + x * x + y * y + z * z);
    if (!(n > 0.0)) return Vector3(0.0f);
    w /= n, x /= n, y /= n, z /= n;
    const double m00 = 1.0 - 2.0 * (y * y + z * z);
    const double m01 = 2.0 * (x * y - w * z);
    const double m02 = 2.0 * (x * z + w * y);
    const double m10 = 2.0 * (x * y + w * z);
    const double m11 = 1.0 - 2.0 * (x * x + z * z);
    const double m12 = 2.0 * (y * z - w * x);
    const double m22 = 1.0 - 2.0 * (x * x + y * y);
    const double sinX = -m12;
    // This root is never negative, so x is read within -90 to 90 before wrapping. A rotation built
    // with x = 100 comes back as x = 80 with y and z each turned by 180, which is the same
    // rotation.
    const double cosX = std::sqrt(m10 * m10 + m11 * m11);
    const double ax = std::atan2(sinX, cosX);
    double ay = 0.0, az = 0.0;
    if (cosX > 1e-5) {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Gimbal lock: only y - z (x = 90) or y + z (x = -90) is defined; put it all in y.
        ay = std::atan2(sinX > 0.0 ? m01 : -m01, m00);
    }
    const double toDeg = 180.0 / 3.14159265358979323846;
    return Vector3(Wrap360(ax * toDeg), Wrap360(ay * toDeg), Wrap360(az * toDeg));
}

void ToAngleAxis(const Quaternion& q, float& degrees, Vector3& axis) {
    const Quaternion n = Normalize(q);
    const Vector3 v(n.x, n.y, n.z);
    const float s = glm::length(v);
    // A negative w gives more than 180 degrees, since the sign isn't flipped first. With no
    // rotation the axis is undefined, so x stands in for it.
    degrees = 2.0f * std::atan2(s, n.w) * Mathf::Rad2Deg;
    axis = s > 1e-7f ? v / s : Vector3(1.0f, 0.0f, 0.0f);
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (!(lf > 1e-12f) || !(lt > 1e-12f)) return Identity();
    const Vector3 a = from / lf, b = to / lt;
    const float d = glm::dot(a, b);
    // For opposite vectors the cross product vanishes and gives no axis; a half turn about any
    // perpendicular does the job.
    if (d < -0.999999f) return glm::angleAxis(Mathf::PI, AnyOrthogonal(a));
    const Vector3 c = glm::cross(a, b);
    // Adding 1 to the cosine gives the half-angle quaternion once normalized, without
    // trigonometry. Perpendicular inputs give w = 1 and a unit cross product, so w ends near
    // 0.707, a 90 degree turn.
    return glm::normalize(Quaternion(1.0f + d, c.x, c.y, c.z));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const float lf = glm::length(forward);
    if (!(lf > 1e-12f)) return Identity();
    const Vector3 f = forward / lf;
    const Vector3 r = glm::cross(up, f);
    const float lr = glm::length(r);
    // Forward along up (or no up at all): pitch straight there without any yaw.
    if (!(lr > 1e-6f)) return FromToRotation(Vector3(0.0f, 0.0f, 1.0f), f);
    const Vector3 right = r / lr;
    // The given up need only be roughly right: this rebuilds it perpendicular to forward. The
    // columns are the images of x, y and z, so z lands exactly on forward.
    const Vector3 realUp = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, realUp, f)));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion to = b;
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.0f) {
        // Negating one end keeps the rotation but takes the shorter arc.
        to = -b;
        cosTheta = -cosTheta;
    }
    // For nearly equal rotations sin(theta) approaches zero and the division below loses accuracy,
    // so a normalized straight blend replaces it.
    if (cosTheta > 0.9995f) return glm::normalize(a + t * (to - a));
    const float theta = std::acos(cosTheta);
    const float s = std::sin(theta);
    const Quaternion r = (std::sin((1.0f - t) * theta) / s) * a + (std::sin(t * theta) / s) * to;
    return glm::normalize(r);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const Quaternion to = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(a + t * (to - a));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    const double aw = a.w, ax = a.x, ay = a.y, az = a.z;
    const double bw = b.w, bx = b.x, by = b.y, bz = b.z;
    // The absolute value limits the answer to 180 degrees, and the cap guards against rounding
    // above 1.
    const double d = std::min(std::fabs(aw * bw + ax * bx + ay * by + az * bz), 1.0);
    // This treats turns below about 0.16 degrees as none.
    if (d > 0.999999) return 0.0f;
    // 2 acos(d), taken as the atan2 of the relative rotation's vector part and d: near d = 1 the
    // arccosine loses the digits that decide whether a turn reached a threshold such as 5 degrees.
    const double x = aw * bx - ax * bw - ay * bz + az * by;
    const double y = aw * by + ax * bz - ay * bw - az * bx;
    const double z = aw * bz - ax * by + ay * bx - az * bw;
    return static_cast<float>(2.0 * std::atan2(std::sqrt(x * x + y * y + z * z), d) *
                              (180.0 / 3.14159265358979323846));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Besides avoiding a division by zero, this snaps to the exact target once Angle reports no
    // difference.
    if (angle == 0.0f) return to;
    // The step becomes a fraction of the whole turn: 30 of 90 degrees is t = 1/3. The cap at 1
    // prevents overshoot, while a negative step turns away from the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Inverse(const Quaternion& q) {
    // Divides by the squared length as well as conjugating, so it also holds for quaternions that
    // aren't unit length.
    return glm::inverse(q);
}

Quaternion Normalize(const Quaternion& q) {
    const float len = glm::length(q);
    if (!(len > 1e-12f)) return Identity();
    return q / len;
}

float Dot(const Quaternion& a, const Quaternion& b) {
    return glm::dot(a, b);
}

}  // namespace engine::Quat
