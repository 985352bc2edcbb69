/*
 * Pins the conventions of the engine's shape, colour and matrix types with worked numbers. Each
 * test builds its own values, so nothing passes between tests and they can run in any order. Ray
 * casts run through tables of cases, and a failing row is named by its origin and direction. The
 * edge rules differ by type: box faces count as inside and touching boxes intersect, while a
 * rectangle leaves out its maximum edges.
 */
#include <gtest/gtest.h>

#include "MathTestUtil.h"

namespace {

using namespace engine;
using mathtest::Near;

TEST(Bounds, ExtentsMinMaxAndGrowth) {
    // The second argument is the full size, so (2, 4, 6) gives extents (1, 2, 3) and corners at
    // centre ± extents.
    Bounds b(Vector3(1, 2, 3), Vector3(2, 4, 6));
    EXPECT_TRUE(Near(b.extents, Vector3(1, 2, 3)));
    EXPECT_TRUE(Near(b.Min(), Vector3(0, 0, 0)));
    EXPECT_TRUE(Near(b.Max(), Vector3(2, 4, 6)));
    EXPECT_TRUE(Near(b.Size(), Vector3(2, 4, 6)));

    b.SetMinMax(Vector3(-1, -1, -1), Vector3(3, 1, 1));
    EXPECT_TRUE(Near(b.center, Vector3(1, 0, 0)));
    EXPECT_TRUE(Near(b.extents, Vector3(2, 1, 1)));

    b.Encapsulate(Vector3(0, 5, 0));
    EXPECT_TRUE(Near(b.Max(), Vector3(3, 5, 1)));
    EXPECT_TRUE(Near(b.Min(), Vector3(-1, -1, -1)));
    b.Encapsulate(Bounds(Vector3(0, 0, -10), Vector3(2, 2, 2)));
    EXPECT_TRUE(Near(b.Min(), Vector3(-1, -1, -11)));

    Bounds grown(Vec3::Zero, Vec3::One);
    // Half the amount goes to either side: size 1 grown by 2 becomes 3, with the faces moving out
    // by 1.
    grown.Expand(2.0f);  // size grows by the amount
    EXPECT_TRUE(Near(grown.Size(), Vector3(3, 3, 3)));
    grown.Expand(Vector3(1, 0, 0));
    EXPECT_TRUE(Near(grown.Size(), Vector3(4, 3, 3)));

    // Encapsulating from an empty box at the origin keeps the origin in.
    Bounds fromOrigin;
    fromOrigin.Encapsulate(Vector3(2, 2, 2));
    EXPECT_TRUE(Near(fromOrigin.Min(), Vec3::Zero));
}

TEST(Bounds, ContainmentIntersectionAndDistance) {
    const Bounds b(Vec3::Zero, Vector3(2, 2, 2));
    EXPECT_TRUE(b.Contains(Vec3::Zero));
    EXPECT_TRUE(b.Contains(Vector3(1, 1, 1)));  // faces count as inside
    EXPECT_FALSE(b.Contains(Vector3(1.01f, 0, 0)));

    EXPECT_TRUE(b.Intersects(Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2))));  // touching
    EXPECT_TRUE(b.Intersects(Bounds(Vector3(0.5f, 0.5f, 0), Vector3(0.1f, 0.1f, 0.1f))));
    EXPECT_FALSE(b.Intersects(Bounds(Vector3(2.5f, 0, 0), Vector3(1, 1, 1))));
    EXPECT_FALSE(b.Intersects(Bounds(Vector3(0, 0, 3), Vector3(1, 1, 1))));

    EXPECT_TRUE(Near(b.ClosestPoint(Vector3(0.5f, -0.5f, 0)), Vector3(0.5f, -0.5f, 0)));
    EXPECT_TRUE(Near(b.ClosestPoint(Vector3(5, 0.5f, -3)), Vector3(1, 0.5f, -1)));
    EXPECT_FLOAT_EQ(b.SqrDistance(Vector3(4, 5, 0)), 25.0f);
    EXPECT_FLOAT_EQ(b.SqrDistance(Vector3(0.2f, 0, 0)), 0.0f);
}

struct RayBoxCase {
    Vector3 origin, direction;
    bool hit;
    float distance;
};

TEST(Bounds, IntersectRay) {
    const Bounds b(Vec3::Zero, Vector3(2, 2, 2));
    // A direction of length 3 still gives 4, since the ray normalises it. Starting inside gives 0,
    // and running along a face is a hit. The diagonal from (-5, -5) enters at (-1, -1), 4·√2 = √32
    // away; the one from (-5, 0) is already at y = 4 when it reaches x = -1 and misses.
    const RayBoxCase cases[] = {
        {{0, 0, -5}, Vec3::Forward, true, 4}, {{0, 0, -5}, {0, 0, 3}, true, 4},
        {{0, 0, -5}, Vec3::Back, false, 0},   {{3, 0, -5}, Vec3::Forward, false, 0},
        {{0, 0, 0}, Vec3::Right, true, 0},    {{0.5f, 0.5f, -5}, Vec3::Forward, true, 4},
        {{1, 0, -5}, Vec3::Forward, true, 4}, {{-5, -5, 0}, {1, 1, 0}, true, std::sqrt(32.0f)},
        {{-5, 0, 0}, {1, 1, 0}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.origin) + " along " + testing::PrintToString(c.direction));
        float distance = -1.0f;
        EXPECT_EQ(b.IntersectRay(Ray(c.origin, c.direction), &distance), c.hit);
        if (c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-4f);
        }
        EXPECT_EQ(b.IntersectRay(Ray(c.origin, c.direction)), c.hit);
    }
}

TEST(Ray, NormalisesDirection) {
    const Ray ray(Vector3(1, 0, 0), Vector3(0, 0, 5));
    EXPECT_TRUE(Near(ray.direction, Vec3::Forward));
    EXPECT_TRUE(Near(ray.GetPoint(3), Vector3(1, 0, 3)));
}

// enter is checked for misses too: negative when the plane lies behind the ray, 0 when the ray
// runs parallel to it.
struct PlaneRayCase {
    Vector3 origin, direction;
    bool hit;
    float enter;
};

TEST(Plane, DistancesSidesAndRaycast) {
    // distance is -dot(normal, point) after normalising, here -2, so the signed height is
    // dot(normal, p) + distance: for y = 5 that is 5 - 2 = 3.
    const Plane floor(Vector3(0, 3, 0), Vector3(7, 2, -1));  // y = 2, normal up
    EXPECT_TRUE(Near(floor.normal, Vec3::Up));
    EXPECT_FLOAT_EQ(floor.distance, -2.0f);
    EXPECT_FLOAT_EQ(floor.GetDistanceToPoint(Vector3(1, 5, 1)), 3.0f);
    EXPECT_FLOAT_EQ(floor.GetDistanceToPoint(Vector3(1, 0, 1)), -2.0f);
    EXPECT_TRUE(floor.GetSide(Vector3(0, 3, 0)));
    EXPECT_FALSE(floor.GetSide(Vector3(0, 1, 0)));
    EXPECT_TRUE(Near(floor.ClosestPointOnPlane(Vector3(4, -6, 5)), Vector3(4, 2, 5)));

    const PlaneRayCase cases[] = {
        {{0, 5, 0}, Vec3::Down, true, 3},     {{0, 5, 0}, {0, -1, 1}, true, 3 * std::sqrt(2.0f)},
        {{0, 5, 0}, Vec3::Up, false, -3},     {{0, 0, 0}, Vec3::Up, true, 2},
        {{0, 5, 0}, Vec3::Forward, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.origin) + " along " + testing::PrintToString(c.direction));
        // A start value that no case expects shows that Raycast writes enter even when it returns
        // false.
        float enter = 99.0f;
        EXPECT_EQ(floor.Raycast(Ray(c.origin, c.direction), enter), c.hit);
        EXPECT_NEAR(enter, c.enter, 1e-4f);
    }

    // Three points: the normal is Cross(b - a, c - a).
    const Plane fromPoints(Vector3(0, 1, 0), Vector3(0, 1, 1), Vector3(1, 1, 0));
    // b - a is (0, 0, 1) and c - a is (1, 0, 0), whose cross product is (0, 1, 0); swapping b and
    // c would turn the normal down.
    EXPECT_TRUE(Near(fromPoints.normal, Vec3::Up));
    EXPECT_FLOAT_EQ(fromPoints.distance, -1.0f);
}

TEST(Rect, EdgesAndTests) {
    const Rect r(1, 2, 4, 6);
    EXPECT_EQ(r.XMin(), 1.0f);
    EXPECT_EQ(r.XMax(), 5.0f);
    EXPECT_EQ(r.YMin(), 2.0f);
    EXPECT_EQ(r.YMax(), 8.0f);
    EXPECT_TRUE(Near(r.Center(), Vector2(3, 5)));
    EXPECT_TRUE(Near(r.Size(), Vector2(4, 6)));
    EXPECT_TRUE(r.Contains(Vector2(1, 2)));
    EXPECT_FALSE(r.Contains(Vector2(5, 3)));  // max edge is outside
    EXPECT_TRUE(r.Overlaps(Rect(4, 7, 2, 2)));
    // The two share just the line x = 5, which is no overlap here, unlike touching Bounds.
    EXPECT_FALSE(r.Overlaps(Rect(5, 2, 1, 1)));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 5, 8), r);
}

TEST(Color, ConstantsConversionsAndArithmetic) {
    EXPECT_EQ(Color32(Color::Yellow()), Color32(255, 235, 4, 255));
    EXPECT_EQ(Color32(Color::Gray()), Color32(128, 128, 128, 255));
    EXPECT_EQ(Color32(Color(2.0f, -1.0f, 0.5f, 1.0f)), Color32(255, 0, 128, 255));
    EXPECT_EQ(Color(Color32(255, 0, 51, 255)), Color(1.0f, 0.0f, 0.2f, 1.0f));
    EXPECT_EQ(Color::Clear().a, 0.0f);
    EXPECT_EQ(Color(0.1f, 0.2f, 0.3f).a, 1.0f);
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 2.0f), Color::White());
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1.0f));
    // Sums are not clamped, alpha included: 1 + 1 = 2. Clamping happens in the conversion to
    // Color32.
    EXPECT_EQ(Color::Red() + Color::Blue(), Color(1, 0, 1, 2));
    EXPECT_EQ(Color::White() * Color::Cyan(), Color::Cyan());
    EXPECT_EQ(Color::White() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(Color::Red() == Color::Magenta());
}

TEST(Mat4, TrsAppliesScaleThenRotationThenTranslation) {
    // Forward is doubled to (0, 0, 2), turned about y to (2, 0, 0), then moved to (3, 2, 3).
    // MultiplyVector leaves out the move.
    const Matrix4x4 m = Mat4::TRS(Vector3(1, 2, 3), Quat::Euler(0, 90, 0), Vector3(2, 2, 2));
    EXPECT_TRUE(Near(Mat4::MultiplyPoint3x4(m, Vec3::Forward), Vector3(3, 2, 3)));
    EXPECT_TRUE(Near(Mat4::MultiplyPoint(m, Vec3::Forward), Vector3(3, 2, 3)));
    EXPECT_TRUE(Near(Mat4::MultiplyVector(m, Vec3::Forward), Vector3(2, 0, 0)));
    EXPECT_TRUE(Near(Mat4::MultiplyPoint3x4(Mat4::Inverse(m), Vector3(3, 2, 3)), Vec3::Forward));

    Matrix4x4 projective(1.0f);
    projective[3][3] = 2.0f;  // w doubles
    // MultiplyPoint divides by w, so (2, 4, 6) / 2 = (1, 2, 3); the 3x4 form skips the divide and
    // returns the point unchanged.
    EXPECT_TRUE(Near(Mat4::MultiplyPoint(projective, Vector3(2, 4, 6)), Vector3(1, 2, 3)));
    EXPECT_TRUE(Near(Mat4::MultiplyPoint3x4(projective, Vector3(2, 4, 6)), Vector3(2, 4, 6)));
}

}  // namespace
