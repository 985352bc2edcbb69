/*
 * Fixes the rotation conventions of Quat: axis directions, Euler order, canonical angles read
 * back, look rotations, angle-axis form and interpolation. Expected orientations are mostly
 * compared through SameRotation, which treats q and -q as equal, while direct vector checks pin
 * the handedness that such comparisons alone could not show. Random rotations from fixed seeds
 * complement the hand-written tables.
 */
#include <gtest/gtest.h>

#include "MathTestUtil.h"

namespace {

using namespace engine;
using mathtest::Near;
using mathtest::NearAngles;
using mathtest::SameRotation;

struct EulerMapCase {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

// Left-handed, +Y up, +Z forward: positive yaw turns right, positive pitch looks down,
// positive roll turns +X toward +Y; the mixed cases pin Z-then-X-then-Y.
TEST(QuatEuler, MapsAxesByTheEngineConvention) {
    // Rows with two angles separate the orders. For (90, 90, 0), pitch takes Up to Forward and yaw
    // then takes that to Right; yaw first would leave Up alone and end at Forward. For (90, 0,
    // 90), roll takes Right to Up and pitch takes that to Forward; pitch first would end at Up.
    const EulerMapCase cases[] = {
        {{0, 90, 0}, Vec3::Forward, Vec3::Right},  {{0, -90, 0}, Vec3::Forward, Vec3::Left},
        {{0, 180, 0}, Vec3::Forward, Vec3::Back},  {{90, 0, 0}, Vec3::Forward, Vec3::Down},
        {{-90, 0, 0}, Vec3::Forward, Vec3::Up},    {{90, 0, 0}, Vec3::Up, Vec3::Forward},
        {{0, 0, 90}, Vec3::Right, Vec3::Up},       {{0, 0, 90}, Vec3::Up, Vec3::Left},
        {{90, 90, 0}, Vec3::Up, Vec3::Right},      {{0, 90, 90}, Vec3::Right, Vec3::Up},
        {{90, 0, 90}, Vec3::Right, Vec3::Forward},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.euler));
        EXPECT_TRUE(Near(Quat::Euler(c.euler) * c.input, c.expected));
        // Covers the three-float overload and the Rotate function, which must agree with the
        // vector overload and operator*.
        EXPECT_TRUE(Near(Quat::Rotate(Quat::Euler(c.euler.x, c.euler.y, c.euler.z), c.input), c.expected));
    }
}

TEST(QuatEuler, ComposesYawOfPitchOfRoll) {
    const Vector3 cases[] = {{30, 45, 60}, {-20, 170, 5}, {80, -45, 300}, {135, 10, -70}};
    for (const Vector3& e : cases) {
        SCOPED_TRACE(testing::PrintToString(e));
        // The rightmost factor acts first, so this product rolls, then pitches, then yaws about
        // fixed axes. Swapping factors gives another rotation whenever more than one angle is
        // involved.
        const Quaternion composed = Quat::AngleAxis(e.y, Vec3::Up) * Quat::AngleAxis(e.x, Vec3::Right) *
                                    Quat::AngleAxis(e.z, Vec3::Forward);
        EXPECT_TRUE(SameRotation(Quat::Euler(e), composed));
        // q1 * q2 applies q2 first.
        EXPECT_TRUE(Near(composed * Vec3::Up, Quat::AngleAxis(e.y, Vec3::Up) *
                                                  (Quat::AngleAxis(e.x, Vec3::Right) *
                                                   (Quat::AngleAxis(e.z, Vec3::Forward) * Vec3::Up))));
    }
}

struct ReadBackCase {
    Vector3 in;
    Vector3 out;
};

TEST(QuatEuler, ReadsBackInTheCanonicalRanges) {
    // In the last rows yaw and roll turn about the same line, so only one combination of them
    // survives: y - z at +90 (30 - 20 = 10) and y + z at -90 (30 + 20 = 50). The roll is then
    // reported as 0.
    const ReadBackCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{10, -30, -45}, {10, 330, 315}},
        {{370, 400, 725}, {10, 40, 5}},
        {{-370, -400, -725}, {350, 320, 355}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, -1e-5f, 0}, {0, 0, 0}},
        {{89, 10, 20}, {89, 10, 20}},
        {{-89, 10, 20}, {271, 10, 20}},
        // Beyond 90 the same rotation is read with x folded back: (180 - x, y + 180, z + 180).
        {{100, 0, 0}, {80, 180, 180}},
        {{-100, 0, 0}, {280, 180, 180}},
        {{200, 10, 20}, {340, 190, 200}},
        {{180, 0, 0}, {0, 180, 180}},
        {{45, -90, 180}, {45, 270, 180}},
        // At x = +-90 the roll folds into the yaw.
        {{90, 30, 0}, {90, 30, 0}},
        {{-90, 45, 0}, {270, 45, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        const Vector3 back = Quat::EulerAngles(Quat::Euler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            // The upper bound is strict. Adding 360 to -1e-5 rounds to exactly 360 in float, so a
            // plain wrap would break it; that row expects 0.
            EXPECT_LT(back[i], 360.0f);
        }
        EXPECT_TRUE(back.x <= 90.0f || back.x >= 270.0f) << back.x;
        // Compared on the circle, because rounding may read an expected 0 back as slightly under
        // 360.
        EXPECT_TRUE(NearAngles(back, c.out));
        EXPECT_TRUE(SameRotation(Quat::Euler(back), Quat::Euler(c.in)));
    }
}

TEST(QuatEuler, RoundTripsArbitraryRotations) {
    RandomSource random(7);
    for (int i = 0; i < 2000; ++i) {
        const Quaternion q = random.Rotation();
        const Vector3 e = Quat::EulerAngles(q);
        ASSERT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << e.x;
        // The tolerance is wider than the default because random rotations can fall close to the
        // lock, where reading angles back loses precision.
        ASSERT_TRUE(SameRotation(Quat::Euler(e), q, 0.05f)) << testing::PrintToString(e);
    }
    // Near the lock the angles must still describe the rotation.
    const Vector3 nearLock[] = {{89.99f, 30, 20}, {90.0001f, 30, 20}, {-89.999f, 120, -40}, {270.01f, 5, 5}};
    // Only the rotations are compared here: close to the lock, yaw and roll can trade against each
    // other with almost no change in orientation, so the angles themselves need not match.
    for (const Vector3& e : nearLock) {
        EXPECT_TRUE(SameRotation(Quat::Euler(Quat::EulerAngles(Quat::Euler(e))), Quat::Euler(e), 0.05f))
            << testing::PrintToString(e);
    }
}

struct LookCase {
    Vector3 forward;
    Vector3 up;
    Quaternion expected;
};

TEST(QuatLookRotation, PointsPlusZAlongForward) {
    // Lengths of forward and up must not matter, hence the rows with 5 and 3. A zero forward gives
    // the identity, and a zero up behaves as Vec3::Up does. With up set to Right, the roll is -90
    // because a positive roll would carry Up to Left.
    const LookCase cases[] = {
        {{0, 0, 1}, Vec3::Up, Quat::Identity()},
        {{0, 0, 5}, Vec3::Up, Quat::Identity()},
        {{1, 0, 0}, Vec3::Up, Quat::Euler(0, 90, 0)},
        {{0, 0, -1}, Vec3::Up, Quat::Euler(0, 180, 0)},
        {{1, 0, 1}, Vec3::Up, Quat::Euler(0, 45, 0)},
        {{0, -1, 1}, Vec3::Up, Quat::Euler(45, 0, 0)},
        {{0, 0, 1}, Vec3::Right, Quat::Euler(0, 0, -90)},
        {{0, 0, 1}, {0, 3, 0}, Quat::Identity()},
        // Forward along up: pitch straight there, no yaw.
        {{0, -1, 0}, Vec3::Up, Quat::Euler(90, 0, 0)},
        {{0, 2, 0}, Vec3::Up, Quat::Euler(-90, 0, 0)},
        {{0, 0, 0}, Vec3::Up, Quat::Identity()},
        {{1, 0, 0}, Vec3::Zero, Quat::Euler(0, 90, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.forward) + " up " + testing::PrintToString(c.up));
        const Quaternion q = Quat::LookRotation(c.forward, c.up);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(SameRotation(q, c.expected));
    }
    // Without an up argument the result matches the one for Vec3::Up.
    EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::Right), Quat::Euler(0, 90, 0)));
}

TEST(QuatLookRotation, KeepsUpOnTheUpSide) {
    RandomSource random(3);
    for (int i = 0; i < 200; ++i) {
        const Vector3 forward = random.OnUnitSphere(), up = random.OnUnitSphere();
        // Within about 8 degrees of parallel, up barely constrains the roll and rounding would
        // dominate the checks below, so those pairs are skipped.
        if (std::fabs(Vec3::Dot(forward, up)) > 0.99f) continue;
        const Quaternion q = Quat::LookRotation(forward, up);
        ASSERT_TRUE(Near(q * Vec3::Forward, forward));
        // With forward fixed, a right axis perpendicular to up leaves two rolls, half a turn
        // apart. The sign check on the next line selects the upright one.
        ASSERT_NEAR(Vec3::Dot(q * Vec3::Right, up), 0.0f, 1e-4f);
        ASSERT_GT(Vec3::Dot(q * Vec3::Up, up), 0.0f);
    }
}

struct AngleAxisCase {
    Quaternion q;
    float degrees;
    Vector3 axis;
};

TEST(QuatToAngleAxis, DecomposesWithoutShortestArc) {
    const float h = std::sqrt(0.5f);
    // The angle follows the sign of w instead of being reduced to 180 or less. With w = -h the
    // half angle is 135 degrees, so (0, h, 0, -h) reads as 270 about Up, though the same rotation
    // is also 90 about Down. When there is no turn, or a full one, the axis is undefined and Right
    // is reported. The row with 2s shows that input of other lengths is accepted.
    const AngleAxisCase cases[] = {
        {Quat::Identity(), 0.0f, Vec3::Right},
        {Quat::AngleAxis(90, Vec3::Up), 90.0f, Vec3::Up},
        {Quat::AngleAxis(180, Vec3::Right), 180.0f, Vec3::Right},
        {Quat::AngleAxis(270, Vec3::Up), 270.0f, Vec3::Up},
        {Quat::AngleAxis(-90, Vec3::Up), 90.0f, Vec3::Down},
        {Quat::FromXYZW(0, h, 0, -h), 270.0f, Vec3::Up},
        {Quat::FromXYZW(0, -h, 0, -h), 270.0f, Vec3::Down},
        {Quat::FromXYZW(0, 0, 0, -1), 360.0f, Vec3::Right},
        {Quat::FromXYZW(0, 2, 0, 2), 90.0f, Vec3::Up},
        {Quat::AngleAxis(60, {1, 1, 0}), 60.0f, Vec3::Normalized({1, 1, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.q));
        // Neither starting value matches an expected result, so a call that left its outputs
        // unwritten would fail.
        float degrees = -1.0f;
        Vector3 axis(0.0f);
        Quat::ToAngleAxis(c.q, degrees, axis);
        EXPECT_NEAR(degrees, c.degrees, 1e-3f);
        EXPECT_TRUE(Near(axis, c.axis));
    }
}

struct FromToCase {
    Vector3 from, to;
};

TEST(QuatFromToRotation, TurnsFromOntoTo) {
    // Opposite vectors have a zero cross product and no unique axis, so any half turn that lands
    // on the target is accepted. The other rows include inputs of different lengths, since only
    // direction counts.
    const FromToCase cases[] = {
        {Vec3::Forward, Vec3::Right}, {{0, 0, 3}, {2, 0, 0}}, {Vec3::Up, Vec3::Up},
        {Vec3::Right, Vec3::Left},    {Vec3::Up, Vec3::Down}, {{1, 2, 3}, {-1, -2, -3}},
        {{1, 2, 3}, {-3, 0.5f, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.from) + " -> " + testing::PrintToString(c.to));
        const Quaternion q = Quat::FromToRotation(c.from, c.to);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * Vec3::Normalized(c.from), Vec3::Normalized(c.to)));
    }
    EXPECT_TRUE(SameRotation(Quat::FromToRotation(Vec3::Forward, Vec3::Right), Quat::Euler(0, 90, 0)));
    // A zero vector has no direction to turn from, and the result must be the identity rather than
    // NaN.
    EXPECT_TRUE(SameRotation(Quat::FromToRotation(Vec3::Zero, Vec3::Right), Quat::Identity()));
}

TEST(QuatInterpolation, SlerpLerpAndRotateTowardsTakeTheShortArc) {
    const Quaternion yaw90 = Quat::AngleAxis(90, Vec3::Up);
    const Quaternion yaw45 = Quat::AngleAxis(45, Vec3::Up);
    EXPECT_TRUE(SameRotation(Quat::Slerp(Quat::Identity(), yaw90, 0.5f), yaw45));
    // Negating yaw90 keeps the rotation but puts it on the far side of the 4D sphere. Without a
    // sign flip, the path would be the 270 degree turn the other way and its midpoint would be 135
    // degrees about Down.
    EXPECT_TRUE(SameRotation(Quat::Slerp(Quat::Identity(), -yaw90, 0.5f), yaw45));
    EXPECT_TRUE(SameRotation(Quat::Slerp(Quat::Identity(), yaw90, 2.0f), yaw90));
    EXPECT_TRUE(SameRotation(Quat::Slerp(Quat::Identity(), yaw90, -1.0f), Quat::Identity()));
    // The unclamped form extrapolates past the end, 45 * 2 = 90, while the clamped calls above
    // stop at their endpoints.
    EXPECT_TRUE(SameRotation(Quat::SlerpUnclamped(Quat::Identity(), yaw45, 2.0f), yaw90));
    EXPECT_TRUE(SameRotation(Quat::Lerp(Quat::Identity(), -yaw90, 0.5f), yaw45));
    EXPECT_TRUE(SameRotation(Quat::Lerp(Quat::Identity(), yaw90, 3.0f), yaw90));
    // A straight blend of two unit quaternions cuts inside the sphere; here it would be about 0.94
    // long, so Lerp has to normalize its result.
    EXPECT_NEAR(glm::length(Quat::Lerp(Quat::Identity(), yaw90, 0.3f)), 1.0f, 1e-5f);

    EXPECT_NEAR(Quat::Angle(Quat::Identity(), yaw90), 90.0f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(yaw90, -yaw90), 0.0f, 1e-3f);
    // Angle reports the short way round, so 270 counts as 90, unlike ToAngleAxis.
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::AngleAxis(270, Vec3::Up)), 90.0f, 1e-3f);
    EXPECT_TRUE(
        SameRotation(Quat::RotateTowards(Quat::Identity(), yaw90, 30.0f), Quat::AngleAxis(30, Vec3::Up)));
    EXPECT_TRUE(SameRotation(Quat::RotateTowards(Quat::Identity(), yaw90, 200.0f), yaw90));
    // The angle between equal rotations is 0, so the step fraction must not be computed by
    // dividing by it.
    EXPECT_TRUE(SameRotation(Quat::RotateTowards(yaw90, yaw90, 5.0f), yaw90));
}

TEST(QuatBasics, InverseNormalizeAndDot) {
    const Quaternion q = Quat::Euler(30, 45, 60);
    EXPECT_TRUE(SameRotation(Quat::Inverse(q) * q, Quat::Identity()));
    EXPECT_TRUE(Near(Quat::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3)));
    // A zero quaternion cannot be scaled to unit length, so the identity stands in for it.
    EXPECT_TRUE(SameRotation(Quat::Normalize(Quat::FromXYZW(0, 0, 0, 0)), Quat::Identity()));
    EXPECT_NEAR(glm::length(Quat::Normalize(q * 3.0f)), 1.0f, 1e-6f);
    EXPECT_NEAR(Quat::Dot(q, q), 1.0f, 1e-6f);
    // FromXYZW takes w last, whereas the usual glm::quat constructor takes it first; mixing them
    // up would silently give another rotation.
    const Quaternion stored = Quat::FromXYZW(1, 2, 3, 4);
    EXPECT_EQ(stored.x, 1.0f);
    EXPECT_EQ(stored.w, 4.0f);
}

}  // namespace

// Thresholds such as "turned 5 degrees or more" compare this angle directly, so small turns must come
// back to the float they were made from, not a few hundred-thousandths short.
TEST(QuatAngle, SmallTurnsKeepTheirDegrees) {
    for (const float degrees : {0.5f, 4.9f, 5.0f, 20.0f, 90.0f, 179.0f}) {
        const Quaternion turned = Quat::Euler(0.0f, degrees, 0.0f);
        // The tolerance scales with the angle and amounts to roughly one or two float steps: at 5
        // degrees it is 1e-6, with neighbouring floats about 4.8e-7 apart. Both argument orders
        // are held to it.
        EXPECT_NEAR(Quat::Angle(Quat::Identity(), turned), degrees, degrees * 2e-7f) << degrees;
        EXPECT_NEAR(Quat::Angle(turned, Quat::Identity()), degrees, degrees * 2e-7f) << degrees;
    }
    // The dot is the cosine of half the angle, so for 0.1 degrees it is only about 4e-7 below 1
    // and the result is exactly 0. At 0.5 degrees the gap is about 1e-5, which must still be
    // measured.
    EXPECT_EQ(Quat::Angle(Quat::Identity(), Quat::Euler(0.0f, 0.1f, 0.0f)),
              0.0f);  // within the dot's dead band
    // Neither side is the identity here, so rounding in both quaternions enters the dot and the
    // tolerance is wider.
    EXPECT_NEAR(Quat::Angle(Quat::Euler(0.0f, 30.0f, 0.0f), Quat::Euler(0.0f, 35.0f, 0.0f)), 5.0f, 1e-5f);
}
