/*
 * Gives the math tests readable failure output and tolerance checks. The printers let GoogleTest
 * show vectors and quaternions by component, while the comparison helpers return an
 * AssertionResult that carries both values into the failure message, so they are meant to be
 * wrapped in EXPECT_TRUE or ASSERT_TRUE. Rotations are compared by the angle between them and
 * Euler triples on the circle, since equal orientations can have different numbers.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/math/Math.h"

namespace glm {
// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads must stay in the
// namespace of the types they print.
inline void PrintTo(const vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const quat& q, std::ostream* os) {
    *os << "(x " << q.x << ", y " << q.y << ", z " << q.z << ", w " << q.w << ")";
}
}  // namespace glm

namespace mathtest {

using namespace engine;

inline ::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tol = 1e-4f) {
    // The tolerance bounds the length of the difference, not each component: an error of 0.00007
    // on all three axes is about 0.00012 long and fails the default. A NaN also fails, because its
    // comparison is false.
    if (glm::length(actual - expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

inline ::testing::AssertionResult Near(const Vector2& actual, const Vector2& expected, float tol = 1e-4f) {
    if (glm::length(actual - expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << "), expected ("
                                         << expected.x << ", " << expected.y << ")";
}

// Degrees between two rotations, accurate for small angles (q and -q are the same rotation).
inline float RotationGap(const Quaternion& a, const Quaternion& b) {
    const Quaternion na = glm::normalize(a), nb = glm::normalize(b);
    // Unit quaternions for rotations t apart lie t/2 apart on the 4D sphere, so their chord is
    // 2*sin(t/4). Taking the shorter chord to nb or -nb makes the sign irrelevant. For 90 degrees
    // the chord is about 0.765, asin(0.383) is 22.5 degrees, and four times that is 90.
    const float chord = Mathf::Min(glm::length(na - nb), glm::length(na + nb));
    return 4.0f * std::asin(Mathf::Min(1.0f, chord * 0.5f)) * Mathf::Rad2Deg;
}

inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float tolDegrees = 0.01f) {
    const float gap = RotationGap(actual, expected);
    if (gap <= tolDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "rotations differ by " << gap << " degrees: got (x " << actual.x << ", y " << actual.y << ", z "
           << actual.z << ", w " << actual.w << "), expected (x " << expected.x << ", y " << expected.y
           << ", z " << expected.z << ", w " << expected.w << ")";
}

// Angles compared on the circle, so 359.999 is near 0.
inline ::testing::AssertionResult NearAngles(const Vector3& actual, const Vector3& expected,
                                             float tol = 0.01f) {
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(Mathf::DeltaAngle(actual[i], expected[i])) > tol) {
            return ::testing::AssertionFailure()
                   << "angles (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
                   << expected.x << ", " << expected.y << ", " << expected.z << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace mathtest
