/*
 * Checks how a line turns stored points into world points, guards its point count and indices, and
 * works out its width, and how a trail gathers and drops points as its object moves. The line
 * tests set fields and read results at once, without running frames. The trail test has to move
 * the object and Step in turn, because its points come from movement over time.
 */
#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

class LineRendererTest : public WorldTest {};

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(LineRendererTest, LocalSpacePointsFollowTheTransformWorldSpacePointsStay) {
    GameObject* parent = Make("Arm");
    GameObject* g = Make("Line", &parent->transform());
    auto* line = g->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {0, 0, 1}});
    EXPECT_EQ(line->PositionCount(), 2);

    line->useWorldSpace = false;
    parent->transform().SetPosition({1, 2, 3});
    g->transform().SetLocalRotation(Quat::Euler(0, 90, 0));
    g->transform().SetLocalScale({2, 2, 2});
    // Scale, turn and move act in that order on (0, 0, 1): it becomes (0, 0, 2), then (2, 0, 0),
    // then (3, 2, 3) with the parent's position added.
    std::vector<Vector3> world = line->WorldPoints();
    ExpectNear(world[0], {1, 2, 3});
    ExpectNear(world[1], {3, 2, 3});
    EXPECT_EQ(line->GetPosition(1), Vector3(0, 0, 1));  // stored points stay local
    ExpectNear(line->Bounds().center, {2, 2, 3});

    line->useWorldSpace = true;
    world = line->WorldPoints();
    EXPECT_EQ(world[1], Vector3(0, 0, 1));
}

TEST_F(LineRendererTest, PointCountAndIndicesAreChecked) {
    auto* line = Make()->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(2, {1, 1, 1});
    // With three points the valid indices are 0 to 2. These two writes and the read at 5 are the
    // three "out of bounds" messages counted below; the read still returns a zero vector.
    line->SetPosition(3, {9, 9, 9});
    line->SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(line->GetPosition(5), Vector3(0));
    line->SetPositionCount(-2);
    // A negative count is logged and ignored, leaving the points in place.
    EXPECT_EQ(line->PositionCount(), 3);
    line->SetPositionCount(4);  // growing keeps the old points
    EXPECT_EQ(line->GetPosition(2), Vector3(1, 1, 1));
    EXPECT_EQ(line->GetPosition(3), Vector3(0));
    EXPECT_EQ(log.Matching("out of bounds").size(), 3u);
    EXPECT_EQ(log.Matching("negative point count").size(), 1u);
}

TEST_F(LineRendererTest, WidthFollowsTheProfileOrTheEnds) {
    auto* line = Make()->AddComponent<LineRenderer>();
    line->startWidth = 0.1f;
    line->endWidth = 0.3f;
    EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 0.2f);
    line->widthMultiplier = 2;
    // Once the curve has a key it replaces the start and end widths. A single key holds along the
    // whole line: 0.02 times the multiplier 2 is 0.04 at both ends.
    line->widthCurve = {{0, 0.02f}};
    EXPECT_FLOAT_EQ(line->WidthAt(0), 0.04f);
    EXPECT_FLOAT_EQ(line->WidthAt(1), 0.04f);
    line->widthCurve = {{0, 0}, {1, 1}};
    // The curve reads 0.25 here, and the multiplier doubles it.
    EXPECT_FLOAT_EQ(line->WidthAt(0.25f), 0.5f);
}

TEST_F(LineRendererTest, TrailKeepsRecentPointsForItsTimeAndClears) {
    GameObject* g = Make("Blade");
    auto* trail = g->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    for (int i = 0; i < 30; ++i) {  // 1 cm per frame, so a point every 10 frames
        g->transform().SetPosition({0.01f * i, 0, 0});
        Step();
    }
    // The object ends at x = 0.29, so points were laid near 0, 0.1 and 0.2. The 30 frames must
    // also be shorter than the trail's time, or the first point would be gone already.
    EXPECT_EQ(trail->PositionCount(), 3);
    EXPECT_NEAR(trail->GetPosition(0).x, 0.0f, 1e-5f);
    // The wait has to outlast the points near 0 and 0.1 but not the one near 0.2, so the trail
    // time, the speed and this wait must be changed together.
    StepSeconds(0.3f);  // standing still: the older points run out
    EXPECT_EQ(trail->PositionCount(), 1);
    EXPECT_GT(trail->GetPosition(0).x, 0.19f);  // the newest point is the one left
    trail->Clear();
    EXPECT_EQ(trail->PositionCount(), 0);
    // With emitting off even a jump of 5 units lays no point.
    trail->emitting = false;
    g->transform().SetPosition({5, 0, 0});
    Step();
    EXPECT_EQ(trail->PositionCount(), 0);
}

}  // namespace
}  // namespace tarn::test
