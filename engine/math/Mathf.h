/*
 * Gathers scalar float and int helpers that the vector, colour and rotation code can build on.
 * Trigonometric functions take and return radians, while the angle helpers from DeltaAngle onwards
 * work in degrees. The angle helpers rest on Repeat, and the rounding ones on ToIntSaturated, so a
 * change to either reaches all of them. The functions keep no state; SmoothDamp leaves its
 * velocity with the caller.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive float: "greater than Epsilon" means "not zero".
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

inline float Abs(float v) {
    return std::fabs(v);
}
inline int Abs(int v) {
    return v < 0 ? -v : v;
}
inline float Min(float a, float b) {
    return a < b ? a : b;
}
inline float Max(float a, float b) {
    return a > b ? a : b;
}
inline int Min(int a, int b) {
    return a < b ? a : b;
}
inline int Max(int a, int b) {
    return a > b ? a : b;
}
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}

inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
inline float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}

inline float Sqrt(float v) {
    return std::sqrt(v);
}
inline float Pow(float v, float p) {
    return std::pow(v, p);
}
inline float Exp(float v) {
    return std::exp(v);
}
inline float Log(float v) {
    return std::log(v);
}
inline float Log(float v, float base) {
    return std::log(v) / std::log(base);
}
inline float Log10(float v) {
    return std::log10(v);
}
inline float Sin(float v) {
    return std::sin(v);
}
inline float Cos(float v) {
    return std::cos(v);
}
inline float Tan(float v) {
    return std::tan(v);
}
inline float Asin(float v) {
    return std::asin(v);
}
inline float Acos(float v) {
    return std::acos(v);
}
inline float Atan(float v) {
    return std::atan(v);
}
inline float Atan2(float y, float x) {
    return std::atan2(y, x);
}

inline float Floor(float v) {
    return std::floor(v);
}
inline float Ceil(float v) {
    return std::ceil(v);
}
// Halves go to the even neighbour, whatever the FPU rounding mode is.
inline float Round(float v) {
    // std::round takes halves away from zero, so exact halves are redone at half scale: 2.5
    // becomes 2 * round(1.25) = 2, and 3.5 becomes 2 * round(1.75) = 4.
    const float r = std::round(v);
    if (std::fabs(v - std::trunc(v)) != 0.5f) return r;
    return 2.0f * std::round(v * 0.5f);
}

// Float to int saturates and maps NaN to 0 instead of the undefined conversion.
inline int ToIntSaturated(float v) {
    if (std::isnan(v)) return 0;
    // As a float this limit is 2^31, one more than the largest int, so the test must include
    // equality. The next float below it fits.
    if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
inline int RoundToInt(float v) {
    return ToIntSaturated(Round(v));
}
inline int FloorToInt(float v) {
    return ToIntSaturated(std::floor(v));
}
inline int CeilToInt(float v) {
    return ToIntSaturated(std::ceil(v));
}

inline bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about 0.001 around 1000. The Epsilon term
    // keeps it above zero, without which the strict comparison would call 0 and 0 different.
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

// Wraps t into [0, length].
inline float Repeat(float t, float length) {
    // Floor, unlike a truncating remainder, brings negatives into range: -30 with length 360 gives
    // 330. The clamp absorbs rounding at the ends.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float PingPong(float t, float length) {
    // One period is a trip up and back, hence the doubled length. With length 3, t = 5 is on the
    // way back and gives 1.
    const float r = Repeat(t, length * 2.0f);
    return length - std::fabs(r - length);
}
// Shortest difference between two angles, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    // From 350 to 10 the raw difference of -340 wraps to 20, the short way round.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}
inline float LerpAngle(float a, float b, float t) {
    // The result isn't wrapped: halfway from 350 to 10 is 360.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

inline float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself prevents overshoot and rounding drift. A negative maxDelta moves
    // away from the target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    // Within reach the caller gets target as given, which may be a whole turn away from current +
    // delta. Otherwise the step follows the short way: 350 towards 10 by 5 gives 355.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

inline float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The curve 3t² - 2t³ is flat at both ends; t = 0.25 gives 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// Critically damped spring (Game Programming Gems 4, 1.10).
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // The floor keeps omega finite when smoothTime is zero or negative. The caller must pass the
    // same velocity variable on each step, since the motion continues from it.
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    // Limiting the gap limits the speed, so the spring chases a nearer point. The arrival test
    // below therefore needs originalTo.
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        // Arrived (or would overshoot): stop dead. Dividing by deltaTime here gives NaN at delta 0.
        output = originalTo;
        velocity = 0.0f;
    }
    return output;
}

}  // namespace engine::Mathf
