/*
 * Turns raw 32-bit Mersenne Twister draws into integers, floats, points and rotations. Integer
 * ranges go through Below and float ranges through Value, and the geometric samplers build on
 * those floats. Each draw advances the one engine_, so adding, removing or reordering calls
 * changes what later calls return for the same seed.
 */
#include "engine/math/Random.h"

#include <cmath>
#include <utility>

#include "engine/math/Mathf.h"

namespace engine {

// Uniform in [0, span) for 1 <= span <= 2^32, by rejection so no value is favoured.
uint32_t RandomSource::Below(uint64_t span) {
    const uint64_t range = uint64_t{1} << 32;
    // The largest multiple of span that fits in 2^32. For span 10 it is 4294967290, so the top six
    // draws are redrawn; keeping them would make remainders 0 to 5 slightly more likely.
    const uint64_t limit = range - range % span;
    uint64_t u = engine_();
    while (u >= limit) u = engine_();
    return static_cast<uint32_t>(u % span);
}

int RandomSource::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits first, since INT_MAX - INT_MIN overflows an int.
    const uint64_t span = static_cast<uint64_t>(int64_t{maxExclusive} - int64_t{minInclusive});
    return static_cast<int>(int64_t{minInclusive} + Below(span));
}

int RandomSource::RangeInclusive(int min, int max) {
    if (max < min) std::swap(min, max);
    // The full int range gives a span of exactly 2^32, which needs 64 bits and which Below accepts
    // without rejecting a draw.
    const uint64_t span = static_cast<uint64_t>(int64_t{max} - int64_t{min}) + 1;
    return static_cast<int>(int64_t{min} + Below(span));
}

float RandomSource::Value() {
    return static_cast<float>(static_cast<double>(engine_()) / static_cast<double>(UINT32_MAX));
}

float RandomSource::Range(float min, float max) {
    const float t = Value();
    // t == 1 gives max exactly, which min + (max - min) * t may miss by rounding.
    return t >= 1.0f ? max : min + (max - min) * t;
}

Vector3 RandomSource::InsideUnitSphere() {
    for (;;) {
        const Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // Points in the cube's corners are redrawn, as scaling them inward would crowd some
        // directions. The number of draws used therefore varies from call to call.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector2 RandomSource::InsideUnitCircle() {
    for (;;) {
        const Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 RandomSource::OnUnitSphere() {
    // Uniform height and longitude cover the sphere evenly (Archimedes).
    const float z = Range(-1.0f, 1.0f);
    const float phi = Range(0.0f, 2.0f * Mathf::PI);
    const float r = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return glm::normalize(Vector3(r * std::cos(phi), r * std::sin(phi), z));
}

Quaternion RandomSource::Rotation() {
    // Shoemake's uniform random rotation.
    const float u1 = Value(), u2 = Value() * 2.0f * Mathf::PI, u3 = Value() * 2.0f * Mathf::PI;
    // The squares of s1 and s2 sum to 1, so the four components already form a unit quaternion up
    // to rounding.
    const float s1 = std::sqrt(1.0f - u1), s2 = std::sqrt(u1);
    return glm::normalize(
        Quat::FromXYZW(s1 * std::sin(u2), s1 * std::cos(u2), s2 * std::sin(u3), s2 * std::cos(u3)));
}

}  // namespace engine
