/*
 * Pins the scalar helpers of Mathf at the inputs where implementations tend to differ: halves,
 * negative values, wrap points, empty ranges and zero time steps. Most tests walk a table of
 * inputs and expected results, with a scoped trace naming the failing row. The damping tests
 * instead run a simulation, feeding each returned value and the velocity updated by reference into
 * the next call.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "MathTestUtil.h"

namespace {

using namespace engine;

struct RoundCase {
    float in;
    float rounded;
    int floorInt, ceilInt;
};

TEST(Mathf, RoundsHalvesToEven) {
    // Halves go to the even neighbour, so 1.5 and 2.5 both give 2. The last row guards against
    // rounding by adding 0.5 and flooring: floats near ten million are 1 apart, so 10000001 + 0.5
    // would itself round to 10000002.
    const RoundCase cases[] = {
        {0.5f, 0, 0, 1},
        {1.5f, 2, 1, 2},
        {2.5f, 2, 2, 3},
        {3.5f, 4, 3, 4},
        {-0.5f, 0, -1, 0},
        {-1.5f, -2, -2, -1},
        {-2.5f, -2, -3, -2},
        {0.49f, 0, 0, 1},
        {0.51f, 1, 0, 1},
        {-3.7f, -4, -4, -3},
        {7.0f, 7, 7, 7},
        {-0.0f, 0, 0, 0},
        {1e7f + 1, 1e7f + 1, 10000001, 10000001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // Negative zero compares equal to 0, so the sign of a zero result is not checked here.
        EXPECT_EQ(Mathf::Round(c.in), c.rounded);
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.rounded));
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floorInt);
        EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceilInt);
    }
}

TEST(Mathf, IntConversionsSaturateAndMapNaNToZero) {
    EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
    // Converting a float outside the int range is undefined behaviour in C++, so the helpers must
    // catch these inputs before the cast.
    EXPECT_EQ(Mathf::FloorToInt(1e20f), INT_MAX);
    EXPECT_EQ(Mathf::CeilToInt(-1e20f), INT_MIN);
    EXPECT_EQ(Mathf::RoundToInt(Mathf::Infinity), INT_MAX);
}

struct AngleCase {
    float a, b, delta;
};

TEST(Mathf, DeltaAngleIsTheShortTurnInHalfOpenRange) {
    // The result lies in (-180, 180]: an exact half turn is +180 in either direction, so both 0 to
    // 180 and 180 to 0 expect 180.
    const AngleCase cases[] = {
        {0, 90, 90},   {0, 270, -90},  {0, 180, 180}, {180, 0, 180}, {10, 350, -20}, {350, 10, 20},
        {0, 540, 180}, {0, -190, 170}, {720, 0, 0},   {-45, 45, 90}, {0, -180, 180}, {1080, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b);
        EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.delta, 1e-4f);
        // LerpAngle adds the short turn to the start and does not wrap the sum, so 350 to 10 ends
        // at 370. The call with 5 must give the same, because t is clamped to 1.
        EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, 1.0f), c.a + c.delta, 1e-4f);
        EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, 5.0f), c.a + c.delta, 1e-4f);
    }
}

struct WrapCase {
    float t, length, repeat, pingPong;
};

TEST(Mathf, RepeatAndPingPongWrap) {
    // Repeat has period length and returns to 0 at the top, while PingPong has period 2 * length
    // and reaches the top. So 2 in 2 gives 0 and 2, and 3 in 2 gives 1 and 1. Negative t continues
    // the same pattern: -0.25 in 1 repeats to 0.75 but bounces to 0.25.
    const WrapCase cases[] = {
        {0, 2, 0, 0},
        {1, 2, 1, 1},
        {2, 2, 0, 2},
        {3, 2, 1, 1},
        {4, 2, 0, 0},
        {5, 2, 1, 1},
        {-1, 2, 1, 1},
        {-3, 2, 1, 1},
        {7.5f, 2.5f, 0, 2.5f},
        {0.25f, 1, 0.25f, 0.25f},
        {-0.25f, 1, 0.75f, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " in " << c.length);
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f);
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f);
    }
}

struct LerpCase {
    float a, b, v, inverse;
};

TEST(Mathf, InverseLerpClampsAndIsZeroForAnEmptyRange) {
    // A reversed range is valid: 2.5 between 10 and 0 is (2.5 - 10) / (0 - 10) = 0.75. When both
    // ends are equal the answer is 0 for any v, which avoids dividing by zero.
    const LerpCase cases[] = {
        {0, 10, 5, 0.5f}, {0, 10, -5, 0}, {0, 10, 15, 1}, {10, 0, 2.5f, 0.75f}, {2, 2, 5, 0}, {2, 2, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b << " at " << c.v);
        EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.v), c.inverse);
    }
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 2.0f), 10.0f);
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f);
    // A step longer than the remaining 20 degrees returns the target as given, 10 and not 370,
    // unlike LerpAngle.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10.0f);
}

TEST(Mathf, SmallHelpers) {
    // Zero counts as positive, so Sign does not return 0 here.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
    EXPECT_NEAR(Mathf::Deg2Rad * 180.0f, Mathf::PI, 1e-6f);
    EXPECT_TRUE(std::isinf(Mathf::Infinity));
}

TEST(MathfSmoothDamp, ConvergesWithoutOvershootAndHonoursMaxSpeed) {
    float value = 0.0f, velocity = 0.0f;
    for (int i = 0; i < 300; ++i) {
        // The velocity must persist between calls, as it is the state of the spring. 300 steps of
        // 1/60 cover 5 seconds, many times the 0.3 smoothing time, so the value has time to
        // settle.
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        ASSERT_LE(value, 10.0f);
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 1e-2f);

    value = 0.0f, velocity = 0.0f;
    // One second at a maximum speed of 2 can cover about 2 units of the 100. The lower bound shows
    // that the value still moves, the upper one that the cap holds despite the short smoothing
    // time.
    for (int i = 0; i < 60; ++i) value = Mathf::SmoothDamp(value, 100.0f, velocity, 0.1f, 2.0f, 1.0f / 60.0f);
    EXPECT_GT(value, 1.0f);
    EXPECT_LT(value, 2.2f);
}

TEST(MathfSmoothDamp, ZeroDeltaKeepsVelocityFinite) {
    // At time scale 0 the delta is 0; arriving then must not poison the velocity with 0/0.
    float velocity = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(5.0f, 5.0f, velocity, 0.2f, Mathf::Infinity, 0.0f), 5.0f);
    EXPECT_TRUE(std::isfinite(velocity));
    velocity = 3.0f;
    // Away from the target, a zero step must leave the value where it is even though the velocity
    // is not zero.
    EXPECT_EQ(Mathf::SmoothDamp(1.0f, 5.0f, velocity, 0.2f, Mathf::Infinity, 0.0f), 1.0f);
    EXPECT_TRUE(std::isfinite(velocity));

    Vector3 v3(0.0f);
    EXPECT_TRUE(
        mathtest::Near(Vec3::SmoothDamp(Vec3::One, Vec3::One, v3, 0.2f, Mathf::Infinity, 0.0f), Vec3::One));
    EXPECT_TRUE(std::isfinite(v3.x));
}

TEST(Vec3SmoothDamp, ConvergesAlongTheLineWithoutOvershoot) {
    Vector3 value(0.0f), velocity(0.0f);
    const Vector3 target(3, -4, 12);
    for (int i = 0; i < 300; ++i) {
        value = Vec3::SmoothDamp(value, target, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        // The target is 13 long, as 9 + 16 + 144 = 169, and the motion starts at the origin, so
        // passing the target along the line would show as a longer vector. The small margin
        // absorbs float rounding.
        ASSERT_LE(Vec3::Magnitude(value), 13.0f + 1e-4f);
    }
    EXPECT_TRUE(mathtest::Near(value, target, 1e-3f));
    EXPECT_LT(Vec3::Magnitude(velocity), 1e-2f);
}

}  // namespace
