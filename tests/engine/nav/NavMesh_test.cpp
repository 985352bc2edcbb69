/*
 * Exercises the static NavMesh interface: path, sample and raycast queries, then builds from
 * source lists and from a scene. The mesh is global state, so a successful build changes what
 * later queries in the same test see. The query tests rely on a floor with a pillar in the middle,
 * described by ArenaSources(), while the mesh-source and scene tests start without it and make
 * their own geometry. Expected positions carry tolerances, and path length serves as evidence of
 * whether the pillar is in the mesh.
 */
#include <cmath>
#include <limits>

#include "engine/nav/NavMeshSourceTag.h"
#include "tests/support/NavArena.h"

namespace tarn::test {
namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

using NavMeshQueryTest = NavArenaTest;

// Start and end lie on opposite sides of the pillar at z = 0, so the direct line of 16 units is
// blocked. At least three corners means at least one bend, and a length above 16.5 rules out a
// nearly straight path.
TEST_F(NavMeshQueryTest, PathGoesAroundThePillar) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-8, 0, 0), Vector3(8, 0, 0), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, -8.0f, 0.2f);
    EXPECT_NEAR(path.corners.back().x, 8.0f, 0.2f);
    for (size_t i = 0; i < path.corners.size(); ++i) {
        EXPECT_FALSE(InsidePillar(path.corners[i])) << "corner " << i;
        if (i == 0) continue;
        // Two corners can both lie outside the pillar while the segment between them cuts through
        // it, so segments are tested as well as points.
        EXPECT_FALSE(CrossesPillar(path.corners[i - 1], path.corners[i])) << "segment " << i;
    }
    EXPECT_GT(path.Length(), 16.5f);
}

TEST_F(NavMeshQueryTest, OpenGroundPathIsStraight) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-8, 0, -6), Vector3(8, 0, -6), NavMesh::AllAreas, path));
    // With nothing in the way the path holds just its start and end, with no corners added in
    // between; from x = -8 to 8 that is 16 units.
    EXPECT_EQ(path.corners.size(), 2u);
    EXPECT_NEAR(path.Length(), 16.0f, 0.1f);
}

TEST_F(NavMeshQueryTest, UnreachableTargetGivesPartialPathOnTheFloor) {
    // The pillar's top is walkable but too high to climb onto.
    NavMeshPath path;
    // A partial path still returns true, so a caller has to read the status to learn that the
    // target was not reached.
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-8, 0, 0), Vector3(0, 3, 0), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    // The target is at y = 3; a last corner below 0.5 shows the path stops on the floor rather
    // than jumping to the pillar's top.
    EXPECT_LT(path.corners.back().y, 0.5f);
}

// Covers a far end off the floor, a near end off the floor, a NaN coordinate, and a start 9 units
// above the floor. Unlike an unreachable target, these return false with PathInvalid and no
// corners.
TEST_F(NavMeshQueryTest, PathEndsOffTheMeshAreRefused) {
    const struct {
        Vector3 from, to;
    } cases[] = {{{-8, 0, 0}, {40, 0, 0}},
                 {{40, 0, 0}, {-8, 0, 0}},
                 {{-8, 0, 0}, {kNaN, 0, 0}},
                 {{-8, 9, 0}, {8, 0, 0}}};
    for (const auto& c : cases) {
        NavMeshPath path;
        path.corners.push_back(Vector3(1));  // stale corners must not survive
        EXPECT_FALSE(NavMesh::CalculatePath(c.from, c.to, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
        EXPECT_TRUE(path.corners.empty());
    }
}

// The distance limit applies to the nearest mesh point in three dimensions. Walkable ground stops
// short of the geometry: at x = 9.5 by the outer edge and x = -2.5 by the pillar. A source at x =
// 11 is thus 1.5 away from the mesh, found with a limit of 2 and missed with 1; x = -1 inside the
// pillar gives the same 1.5. In the infinite case the pillar top is about 37 units from y = 40,
// nearer than the floor at 40.
TEST_F(NavMeshQueryTest, SamplePositionFindsTheMeshWithinRangeOnly) {
    const struct {
        const char* what;
        Vector3 source;
        float maxDistance;
        int mask;
        bool found;
        float expectX, expectY;
    } cases[] = {
        {"on the floor", {3, 0, 3}, 1.0f, NavMesh::AllAreas, true, 3.0f, 0.0f},
        {"above the floor", {3, 1.5f, 3}, 2.0f, NavMesh::AllAreas, true, 3.0f, 0.0f},
        {"too far above the floor", {3, 1.5f, 3}, 1.0f, NavMesh::AllAreas, false, 0, 0},
        {"beyond the edge, in range", {11, 0, 0}, 2.0f, NavMesh::AllAreas, true, 9.5f, 0.0f},
        {"beyond the edge, out of range", {11, 0, 0}, 1.0f, NavMesh::AllAreas, false, 0, 0},
        {"inside the pillar, in range", {-1, 0, 0}, 2.0f, NavMesh::AllAreas, true, -2.5f, 0.0f},
        {"inside the pillar, out of range", {-1, 0, 0}, 1.0f, NavMesh::AllAreas, false, 0, 0},
        {"far away", {60, 0, 60}, 5.0f, NavMesh::AllAreas, false, 0, 0},
        {"no areas in the mask", {3, 0, 3}, 1.0f, 0, false, 0, 0},
        {"NaN distance", {3, 0, 3}, kNaN, NavMesh::AllAreas, false, 0, 0},
        {"negative distance", {3, 0, 3}, -1.0f, NavMesh::AllAreas, false, 0, 0},
        {"NaN source", {kNaN, 0, 3}, 1.0f, NavMesh::AllAreas, false, 0, 0},
        {"infinite distance finds the pillar top",
         {3, 40, 3},
         std::numeric_limits<float>::infinity(),
         NavMesh::AllAreas,
         true,
         1.5f,
         3.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.source, hit, c.maxDistance, c.mask), c.found);
        EXPECT_EQ(hit.hit, c.found);
        // The expected coordinates of a miss are mere fillers, so only the two flags are compared
        // for it.
        if (!c.found) continue;
        EXPECT_NEAR(hit.position.x, c.expectX, 0.2f);
        EXPECT_NEAR(hit.position.y, c.expectY, 0.2f);
        EXPECT_NEAR(hit.distance, Vec3::Distance(c.source, hit.position), 1e-4f);
        EXPECT_LE(hit.distance, c.maxDistance);
    }
}

TEST_F(NavMeshQueryTest, RaycastStopsAtThePillarAndPassesInTheOpen) {
    NavMeshHit hit;
    // True means the ray was blocked, the reverse of the other queries, where true means success.
    // From x = -8 to the mesh edge at -2.5 is 5.5 units, and the normal points back towards the
    // start.
    EXPECT_TRUE(NavMesh::Raycast(Vector3(-8, 0, 0), Vector3(8, 0, 0), hit, NavMesh::AllAreas));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, -2.5f, 0.25f);
    EXPECT_NEAR(hit.distance, 5.5f, 0.25f);
    EXPECT_LT(hit.normal.x, -0.9f);

    // The same hit object is reused, so an open ray has to clear the earlier flag and report the
    // end point as its position.
    EXPECT_FALSE(NavMesh::Raycast(Vector3(-8, 0, -6), Vector3(8, 0, -6), hit, NavMesh::AllAreas));
    EXPECT_FALSE(hit.hit);
    EXPECT_NEAR(hit.position.x, 8.0f, 0.05f);

    // Not starting on the mesh counts as blocked at once.
    EXPECT_TRUE(NavMesh::Raycast(Vector3(40, 0, 0), Vector3(8, 0, 0), hit, NavMesh::AllAreas));
    // The reported position is the start point itself, not the nearest point on the mesh, and the
    // distance is exactly zero.
    EXPECT_EQ(hit.position, Vector3(40, 0, 0));
    EXPECT_EQ(hit.distance, 0.0f);
}

// Without data each query gives its negative answer: no sample, no path, and a blocked ray, which
// is why Raycast is expected to return true here. A rebuild from the same sources brings the
// answers back.
TEST_F(NavMeshQueryTest, RemovedDataAnswersNothingUntilRebuilt) {
    NavMesh::RemoveAllNavMeshData();
    EXPECT_FALSE(NavMesh::HasData());
    NavMeshHit hit;
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(3, 0, 3), hit, 1.0f, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::CalculatePath(Vector3(-8, 0, 0), Vector3(8, 0, 0), NavMesh::AllAreas, path));
    EXPECT_TRUE(NavMesh::Raycast(Vector3(-8, 0, 0), Vector3(8, 0, 0), hit, NavMesh::AllAreas));

    ASSERT_TRUE(NavMesh::Build(NavMeshBuildSettings{}, ArenaSources()));
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3(3, 0, 3), hit, 1.0f, NavMesh::AllAreas));
}

// A refused build must return false, log exactly one failure line and leave the mesh in use
// untouched. Most cases add one bad source to the valid arena or change one setting, so the
// refusal can be put down to that single item.
TEST_F(NavMeshQueryTest, FailedBuildKeepsThePreviousMesh) {
    // Each call works on its own list, so a bad source never leaks into another case.
    auto withSource = [](NavMeshBuildSource s) {
        std::vector<NavMeshBuildSource> v = ArenaSources();
        v.push_back(std::move(s));
        return v;
    };
    NavMeshBuildSettings zeroCell;
    zeroCell.cellSize = 0;
    NavMeshBuildSettings nanRadius;
    nanRadius.agentRadius = kNaN;
    NavMeshBuildSettings steep;
    steep.agentSlope = 90;
    Matrix4x4 nanMatrix(1.0f);
    nanMatrix[3][0] = kNaN;
    // Indices must lie in 0 to vertex count - 1 and come in threes: with three vertices, index 3
    // is already out of range, and two indices do not form a triangle. MaxAreas is itself the
    // first invalid area number.
    const struct {
        const char* what;
        NavMeshBuildSettings settings;
        std::vector<NavMeshBuildSource> sources;
    } cases[] = {
        {"no sources", {}, {}},
        {"index out of range",
         {},
         withSource(NavMeshBuildSource::Mesh(Matrix4x4(1.0f), {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}))},
        {"negative index",
         {},
         withSource(
             NavMeshBuildSource::Mesh(Matrix4x4(1.0f), {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, -1, 2}))},
        {"ragged index list",
         {},
         withSource(NavMeshBuildSource::Mesh(Matrix4x4(1.0f), {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}))},
        {"non-finite matrix", {}, withSource(NavMeshBuildSource::Box(nanMatrix, Vec3::One))},
        {"non-finite vertex",
         {},
         withSource(
             NavMeshBuildSource::Mesh(Matrix4x4(1.0f), {{kNaN, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2}))},
        {"area out of range",
         {},
         withSource(NavMeshBuildSource::Box(Matrix4x4(1.0f), Vec3::One, NavMesh::MaxAreas))},
        {"zero cell size", zeroCell, ArenaSources()},
        {"NaN radius", nanRadius, ArenaSources()},
        {"vertical slope", steep, ArenaSources()},
        {"nothing walkable",
         {},
         {NavMeshBuildSource::Box(Matrix4x4(1.0f), Vector3(10, 1, 10), NavMesh::NotWalkableArea)}},
        {"too many cells", {}, {NavMeshBuildSource::Box(Matrix4x4(1.0f), Vector3(5000, 1, 5000))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so that the count of one belongs to this build alone.
        log.Clear();
        EXPECT_FALSE(NavMesh::Build(c.settings, c.sources));
        EXPECT_EQ(log.Matching("NavMesh build failed: ").size(), 1u);
        NavMeshPath path;
        // The detour of more than 16.5 units shows that the old mesh still has its pillar, not
        // merely that some mesh exists.
        EXPECT_TRUE(NavMesh::CalculatePath(Vector3(-8, 0, 0), Vector3(8, 0, 0), NavMesh::AllAreas, path));
        EXPECT_GT(path.Length(), 16.5f);
    }
}

// Two triangles covering x, z in [-5, 5] at y = 0.
NavMeshBuildSource Quad(const Matrix4x4& m, bool clockwiseFromAbove) {
    // Winding decides which way a triangle faces. For 0, 1, 2 the edges (0, 0, 10) and (10, 0, 10)
    // have the cross product (0, 100, 0), which points up; swapping the last two indices of each
    // triangle turns it down.
    std::vector<int> indices =
        clockwiseFromAbove ? std::vector<int>{0, 1, 2, 0, 2, 3} : std::vector<int>{0, 2, 1, 0, 3, 2};
    return NavMeshBuildSource::Mesh(m, {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, indices);
}

using NavMeshMeshSourceTest = WorldTest;

TEST_F(NavMeshMeshSourceTest, TrianglesFacingUpAreWalkableWhateverTheMatrix) {
    // Negating x reverses the winding of the transformed vertices, so their plain cross product
    // would point down. The quad must stay walkable, which requires the build to take the
    // mirroring into account.
    const Matrix4x4 mirror = Mat4::TRS(Vec3::Zero, Quat::Identity(), Vector3(-1, 1, 1));
    const Matrix4x4 raised = Mat4::TRS(Vector3(0, 2, 0), Quat::Identity(), Vec3::One);
    const struct {
        const char* what;
        NavMeshBuildSource source;
        bool walkable;
        float y;
    } cases[] = {
        {"clockwise from above", Quad(Matrix4x4(1.0f), true), true, 0.0f},
        {"mirrored by the matrix", Quad(mirror, true), true, 0.0f},
        {"moved by the matrix", Quad(raised, true), true, 2.0f},
        {"facing down", Quad(Matrix4x4(1.0f), false), false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed build keeps the previous mesh, so without this the downward case could be
        // answered from the case before it.
        NavMesh::RemoveAllNavMeshData();
        // The quad is the only source; facing down it leaves nothing walkable, and the build
        // itself fails.
        EXPECT_EQ(NavMesh::Build(NavMeshBuildSettings{}, {c.source}), c.walkable);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(Vector3(1, c.y, 1), hit, 0.5f, NavMesh::AllAreas), c.walkable);
        if (c.walkable) {
            EXPECT_NEAR(hit.position.y, c.y, 0.15f);
        }
    }
}

TEST_F(NavMeshQueryTest, AreaMaskKeepsPathsOutOfExcludedAreas) {
    // A strip of area 2 across the whole floor at x in [4, 6].
    std::vector<NavMeshBuildSource> sources = ArenaSources();
    // The box is centred at x = 5 with width 2 and reaches from y = 0 to 0.04, low enough to step
    // onto. The first path below therefore crosses it and is complete.
    sources.push_back(NavMeshBuildSource::Box(Mat4::TRS(Vector3(5, 0.02f, 0), Quat::Identity(), Vec3::One),
                                              Vector3(2, 0.04f, 20), 2));
    ASSERT_TRUE(NavMesh::Build(NavMeshBuildSettings{}, sources));
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(Vector3(5, 0, -6), hit, 0.5f, NavMesh::AllAreas));
    // The hit reports its area as a mask bit, not as an index: area 2 gives 4.
    EXPECT_EQ(hit.mask, 1 << 2);

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-8, 0, -6), Vector3(8, 0, -6), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    const int walkableOnly = 1 << NavMesh::WalkableArea;
    // Leaving area 2 out of the mask cuts the floor in two, since the strip spans its full depth.
    // The path ends at the near side of the strip, around x = 4.
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-8, 0, -6), Vector3(8, 0, -6), walkableOnly, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    EXPECT_LT(path.corners.back().x, 4.1f);
    // The mask 1 << 2 << 1 is 8, the bit of area 3 alone, so the area 2 ground under the source
    // does not match.
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(5, 0, -6), hit, 0.5f, 1 << 2 << 1));
}

// Holds the token of a registered source collector, with 0 meaning none. Collectors live in
// NavMesh's global state, so TearDown removes one that a failed ASSERT left behind before it can
// feed later tests.
class NavMeshSceneBuildTest : public WorldTest {
protected:
    void TearDown() override {
        if (token_) NavMesh::RemoveSourceCollector(token_);
    }
    uint64_t token_ = 0;
};

// Builds three times from a changing scene: floor plus collected pillar gives a detour, floor
// alone gives a straight 16 units, and an inactive floor leaves no geometry, so the build fails.
TEST_F(NavMeshSceneBuildTest, TaggedObjectsAndCollectorsMakeTheMesh) {
    GameObject* floor = Make("Floor");
    // Scaled to a height of 1 and centred at y = -0.5, the floor has its top at y = 0, the height
    // the path queries use.
    floor->transform().SetPosition(Vector3(0, -0.5f, 0));
    floor->transform().SetLocalScale(Vector3(20, 1, 20));
    floor->AddComponent<NavMeshSourceTag>();  // a unit box, scaled by the transform

    // The pillar comes from another layer through a collector.
    token_ = NavMesh::AddSourceCollector(
        [](std::vector<NavMeshBuildSource>& out) { out.push_back(ArenaSources()[1]); });
    ASSERT_TRUE(NavMesh::BuildFromScene());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-8, 0, 0), Vector3(8, 0, 0), NavMesh::AllAreas, path));
    EXPECT_GT(path.Length(), 16.5f);

    NavMesh::RemoveSourceCollector(token_);
    // Reset so that TearDown does not remove the same collector a second time.
    token_ = 0;
    ASSERT_TRUE(NavMesh::BuildFromScene());
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-8, 0, 0), Vector3(8, 0, 0), NavMesh::AllAreas, path));
    EXPECT_NEAR(path.Length(), 16.0f, 0.1f);

    // Inactive objects are not part of the scene's geometry.
    floor->SetActive(false);
    EXPECT_FALSE(NavMesh::BuildFromScene());
}

TEST_F(NavMeshSceneBuildTest, MeshTagUsesItsObjectsTransform) {
    GameObject* ramp = Make("Deck");
    ramp->transform().SetPosition(Vector3(0, 1, 0));
    auto* tag = ramp->AddComponent<NavMeshSourceTag>();
    tag->shape = NavMeshBuildSourceShape::Mesh;
    // Vertices are in the object's local space at y = 0; the transform raises them to y = 1, where
    // the sample expects the surface. The index order makes both triangles face up.
    tag->vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    tag->indices = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(NavMesh::BuildFromScene());
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(Vector3(0, 1, 0), hit, 0.5f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 1.0f, 0.15f);
}

}  // namespace
}  // namespace tarn::test
