/*
 * Checks the vector helpers against hand-worked values, including zero, tiny, parallel and
 * opposite vectors, which must give a defined result rather than NaN. The tests share no state and
 * compare through Near or a small tolerance, with exact equality kept for results that must be
 * precisely zero. The sign of a Vec3 angle follows the engine's own rotations, while Vec2 angles
 * count counter-clockwise.
 */
#include <gtest/gtest.h>

#include "MathTestUtil.h"

namespace {

using namespace engine;
using mathtest::Near;

TEST(Vec3, ConstantsFollowTheLeftHandedAxes) {
    EXPECT_TRUE(Near(Vec3::Cross(Vec3::Right, Vec3::Up), Vec3::Forward));
    EXPECT_TRUE(
        Near(Vec3::Up + Vec3::Down + Vec3::Left + Vec3::Right + Vec3::Forward + Vec3::Back, Vec3::Zero));
    EXPECT_TRUE(Near(Vec3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12)));
    EXPECT_TRUE(Near(Vec3::Min(Vector3(1, 5, 3), Vector3(2, 3, 4)), Vector3(1, 3, 3)));
    EXPECT_TRUE(Near(Vec3::Max(Vector3(1, 5, 3), Vector3(2, 3, 4)), Vector3(2, 5, 4)));
}

TEST(Vec3, NormalizedGivesZeroForTinyVectors) {
    EXPECT_TRUE(Near(Vec3::Normalized(Vector3(3, 4, 0)), Vector3(0.6f, 0.8f, 0)));
    // A length of 1e-6 falls under the cut-off and gives exact zero, not a unit vector made from
    // rounding noise.
    EXPECT_EQ(Vec3::Normalized(Vector3(1e-6f, 0, 0)), Vec3::Zero);
    EXPECT_EQ(Vec3::Normalized(Vec3::Zero), Vec3::Zero);
    EXPECT_FLOAT_EQ(Vec3::Magnitude(Vector3(3, 4, 12)), 13.0f);
    EXPECT_FLOAT_EQ(Vec3::SqrMagnitude(Vector3(3, 4, 12)), 169.0f);
    EXPECT_FLOAT_EQ(Vec3::Distance(Vector3(1, 1, 1), Vector3(4, 5, 1)), 5.0f);
}

// signedAboutUp is the turn about the up axis, positive from Forward to Right; it is tested just
// for rows where that sign has a meaning.
struct AngleCase {
    Vector3 from, to;
    float angle, signedAboutUp;
};

TEST(Vec3, AnglesAreUnsignedOrSignedByTheRotationSense) {
    const AngleCase cases[] = {
        {Vec3::Forward, Vec3::Right, 90, 90}, {Vec3::Forward, Vec3::Left, 90, -90},
        {Vec3::Right, Vec3::Left, 180, 180},  {Vec3::Forward, {0, 0, 7}, 0, 0},
        {Vec3::Forward, {1, 0, 1}, 45, 45},   {Vec3::Zero, Vec3::Right, 0, 0},
        {Vec3::Forward, {0, 5, 5}, 45, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.from) + " -> " + testing::PrintToString(c.to));
        EXPECT_NEAR(Vec3::Angle(c.from, c.to), c.angle, 1e-3f);
        EXPECT_NEAR(std::fabs(Vec3::SignedAngle(c.from, c.to, Vec3::Up)), c.angle, 1e-3f);
        // At 0° and 180° the cross product vanishes and leaves no sense of turn, and vectors off
        // the ground plane do not turn purely about up, so the sign is left unchecked there.
        if (c.angle > 0 && c.angle < 180 && c.from.y == 0 && c.to.y == 0) {
            EXPECT_NEAR(Vec3::SignedAngle(c.from, c.to, Vec3::Up), c.signedAboutUp, 1e-3f);
            // Same sense as the rotation: turning 'from' by the signed angle about up reaches 'to'.
            EXPECT_TRUE(Near(Quat::AngleAxis(c.signedAboutUp, Vec3::Up) * c.from, Vec3::Normalized(c.to)));
        }
    }
}

TEST(Vec3, ProjectionsAndReflection) {
    // The length of the target vector cancels out: (3, 4, 5)·(0, 2, 0) = 8, divided by the squared
    // length 4 gives 2, times (0, 2, 0) is (0, 4, 0).
    EXPECT_TRUE(Near(Vec3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0)));
    EXPECT_TRUE(Near(Vec3::Project(Vector3(3, 4, 5), Vec3::Zero), Vec3::Zero));
    EXPECT_TRUE(Near(Vec3::ProjectOnPlane(Vector3(3, 4, 5), Vec3::Up), Vector3(3, 0, 5)));
    EXPECT_TRUE(Near(Vec3::Reflect(Vector3(1, -1, 0), Vec3::Up), Vector3(1, 1, 0)));
    EXPECT_TRUE(Near(Vec3::ClampMagnitude(Vector3(0, 0, 10), 2), Vector3(0, 0, 2)));
    EXPECT_TRUE(Near(Vec3::ClampMagnitude(Vector3(0, 1, 0), 2), Vector3(0, 1, 0)));
}

TEST(Vec3, MovesAndInterpolations) {
    EXPECT_TRUE(Near(Vec3::MoveTowards(Vec3::Zero, Vector3(0, 0, 10), 3), Vector3(0, 0, 3)));
    EXPECT_TRUE(Near(Vec3::MoveTowards(Vec3::Zero, Vector3(0, 0, 1), 3), Vector3(0, 0, 1)));
    EXPECT_TRUE(Near(Vec3::Lerp(Vec3::Zero, Vector3(2, 0, 0), 2), Vector3(2, 0, 0)));
    EXPECT_TRUE(Near(Vec3::LerpUnclamped(Vec3::Zero, Vector3(2, 0, 0), 2), Vector3(4, 0, 0)));

    // Components of the unit vector halfway between Forward and Right, about 0.707.
    const float h = std::sqrt(0.5f);
    // Direction along the arc, length linearly.
    EXPECT_TRUE(Near(Vec3::Slerp(Vec3::Forward, Vector3(3, 0, 0), 0.5f), Vector3(h, 0, h) * 2.0f));
    EXPECT_TRUE(Near(Vec3::Slerp(Vec3::Forward, Vector3(3, 0, 0), 4.0f), Vector3(3, 0, 0)));
    // Opposite vectors have no single arc between them, so any perpendicular unit vector is
    // accepted.
    const Vector3 across = Vec3::Slerp(Vec3::Forward, Vec3::Back, 0.5f);
    EXPECT_NEAR(Vec3::Magnitude(across), 1.0f, 1e-5f);
    EXPECT_NEAR(Vec3::Dot(across, Vec3::Forward), 0.0f, 1e-5f);

    // Angle and length have separate limits: π/4 of the 90° turn and 1 of the 2 units of length
    // give 45° and length 2.
    EXPECT_TRUE(Near(Vec3::RotateTowards(Vec3::Forward, Vector3(3, 0, 0), Mathf::PI / 4, 1),
                     Vector3(h, 0, h) * 2.0f));
    EXPECT_TRUE(Near(Vec3::RotateTowards(Vec3::Forward, Vector3(3, 0, 0), 10, 10), Vector3(3, 0, 0)));
    // A zero start has no direction, so it takes the target's at once and the length grows by the
    // limit of 1.
    EXPECT_TRUE(Near(Vec3::RotateTowards(Vec3::Zero, Vector3(3, 0, 0), 1, 1), Vector3(1, 0, 0)));
}

TEST(Vec3, OrthoNormalizeBuildsAnOrthonormalFrame) {
    // n is normalised and keeps its direction; t loses its part along n, so (1, 1, 0) becomes (1,
    // 0, 0). The zero b has no direction to keep and must still come out as a unit vector.
    Vector3 n(0, 2, 0), t(1, 1, 0), b(0, 0, 0);
    Vec3::OrthoNormalize(n, t, b);
    EXPECT_TRUE(Near(n, Vec3::Up));
    EXPECT_TRUE(Near(t, Vec3::Right));
    EXPECT_NEAR(Vec3::Magnitude(b), 1.0f, 1e-5f);
    EXPECT_NEAR(Vec3::Dot(b, n) + Vec3::Dot(b, t), 0.0f, 1e-5f);

    Vector3 n2 = Vec3::Forward, t2 = Vector3(0, 0, 4);  // parallel tangent still yields a perpendicular one
    Vec3::OrthoNormalize(n2, t2);
    EXPECT_NEAR(Vec3::Magnitude(t2), 1.0f, 1e-5f);
    EXPECT_NEAR(Vec3::Dot(n2, t2), 0.0f, 1e-5f);
}

TEST(Vec2, BasicsAndCounterClockwiseSignedAngle) {
    EXPECT_NEAR(Vec2::SignedAngle(Vec2::Right, Vec2::Up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vec2::SignedAngle(Vec2::Up, Vec2::Right), -90.0f, 1e-4f);
    EXPECT_NEAR(Vec2::Angle(Vec2::Right, Vector2(-1, 0)), 180.0f, 1e-4f);
    EXPECT_EQ(Vec2::Angle(Vec2::Zero, Vec2::Up), 0.0f);
    EXPECT_TRUE(Near(Vec2::Normalized(Vector2(3, 4)), Vector2(0.6f, 0.8f)));
    EXPECT_EQ(Vec2::Normalized(Vector2(1e-6f, 0)), Vec2::Zero);
    EXPECT_TRUE(Near(Vec2::MoveTowards(Vec2::Zero, Vector2(10, 0), 4), Vector2(4, 0)));
    EXPECT_TRUE(Near(Vec2::ClampMagnitude(Vector2(0, 10), 3), Vector2(0, 3)));
    EXPECT_TRUE(Near(Vec2::Lerp(Vec2::Zero, Vec2::One, 2), Vec2::One));
    EXPECT_FLOAT_EQ(Vec2::Distance(Vec2::Zero, Vector2(3, 4)), 5.0f);
    EXPECT_FLOAT_EQ(Vec2::Dot(Vec2::Up, Vec2::Right), 0.0f);
}

}  // namespace
