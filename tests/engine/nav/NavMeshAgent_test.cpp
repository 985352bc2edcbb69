/*
 * Takes agents through placement on the mesh, path requests, walking, stopping, warping and mesh
 * rebuilds. An agent must be on the mesh before it accepts a destination; the path then arrives
 * some steps later, and stepping frames moves the transform along it. Mesh, log and time scale are
 * shared within a test, so loops over cases destroy their agent and let a step pass before the
 * next one. Refused warps and destinations return false, and a refused warp must also leave the
 * agent where it was.
 */
#include <cmath>
#include <limits>

#include "tests/support/NavArena.h"

namespace tarn::test {
namespace {

using NavMeshAgentTest = NavArenaTest;

// Tests look for these messages in the log, so a change to the engine's wording has to be made
// here too.
const char* const kNotPlaced = "Failed to create agent because it is not close enough to the NavMesh";
const char* const kSetDestinationOffMesh =
    "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.";

TEST_F(NavMeshAgentTest, EnabledAgentSnapsToTheMeshWithinRangeOrStaysOff) {
    const struct {
        const char* what;
        Vector3 at;
        bool placed;
        Vector3 expect;
    } cases[] = {
        {"on the floor", {3, 0, 3}, true, {3, 0, 3}},
        {"a little above the floor", {3, 1.5f, 3}, true, {3, 0, 3}},
        {"just past the edge", {11, 0, 0}, true, {9.5f, 0, 0}},
        {"far past the edge", {14, 0, 0}, false, {14, 0, 0}},
        {"high above the floor", {6, 5, 6}, false, {6, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        NavMeshAgent* agent = MakeAgent(c.at);
        EXPECT_EQ(agent->isOnNavMesh(), c.placed);
        EXPECT_EQ(log.Count(kNotPlaced), c.placed ? 0 : 1);
        const Vector3 p = agent->transform().Position();
        EXPECT_NEAR(p.x, c.expect.x, 0.2f);
        EXPECT_NEAR(p.y, c.expect.y, 0.2f);
        EXPECT_NEAR(p.z, c.expect.z, 0.2f);
        EXPECT_EQ(agent->SetDestination(Vector3(-5, 0, -5)), c.placed);
        EXPECT_EQ(log.Count(kSetDestinationOffMesh), c.placed ? 0 : 1);
        Destroy(&agent->gameObject());
        Step();
    }
}

TEST_F(NavMeshAgentTest, AgentWithoutAnyMeshLogsAndStaysPut) {
    NavMesh::RemoveAllNavMeshData();
    NavMeshAgent* agent = MakeAgent(Vector3(1, 0, 1));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, kNotPlaced));
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination(Vector3(5, 0, 5)));
    agent->ResetPath();
    agent->SetIsStopped(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, kSetDestinationOffMesh));
    EXPECT_EQ(
        log.Count("\"ResetPath\" can only be called on an active agent that has been placed on a NavMesh."),
        1);
    // Infinity stands for an unknown distance, as it does while a path is pending; 0 would read as
    // arrived.
    EXPECT_EQ(agent->remainingDistance(), Mathf::Infinity);
    EXPECT_FALSE(agent->Warp(Vector3(1, 0, 1)));
    StepSeconds(1.0f);
    EXPECT_EQ(agent->transform().Position(), Vector3(1, 0, 1));
}

TEST_F(NavMeshAgentTest, ReachesTheDestinationAroundThePillarAndStopsWithinStoppingDistance) {
    const struct {
        float stoppingDistance;
        float minLeft;  // an agent that stops early leaves some of the way
    } cases[] = {{0.0f, 0.0f}, {2.0f, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stoppingDistance);
        NavMeshAgent* agent = MakeAgent(Vector3(-8, 0, 0));
        agent->stoppingDistance = c.stoppingDistance;
        const Vector3 goal(8, 0, 0);
        ASSERT_TRUE(agent->SetDestination(goal));
        bool enteredPillar = false;
        for (int i = 0; i < 12 * 90; ++i) {
            Step();
            // Checked after every step, since an agent that cut through the pillar would still end
            // at the goal.
            enteredPillar |= InsidePillar(agent->transform().Position());
        }
        EXPECT_FALSE(enteredPillar);
        const float left = Flat(agent->transform().Position(), goal);
        EXPECT_LE(left, std::max(c.stoppingDistance, 0.1f));
        EXPECT_GE(left, c.minLeft);
        EXPECT_LT(Vec3::Magnitude(agent->velocity()), 0.01f);
        EXPECT_LE(agent->remainingDistance(), std::max(c.stoppingDistance, 0.1f));
        Destroy(&agent->gameObject());
        Step();
    }
}

TEST_F(NavMeshAgentTest, RemainingDistanceFollowsThePathAndFallsWhileWalking) {
    NavMeshAgent* agent = MakeAgent(Vector3(-8, 0, 0));
    EXPECT_EQ(agent->remainingDistance(), 0.0f);  // nothing to walk yet
    ASSERT_TRUE(agent->SetDestination(Vector3(8, 0, 0)));
    // The request is answered later, not inside SetDestination, so the distance stays unknown
    // until AwaitPath has let the path arrive.
    EXPECT_TRUE(agent->pathPending());
    EXPECT_EQ(agent->remainingDistance(), Mathf::Infinity);
    AwaitPath(*agent);
    ASSERT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    NavMeshPath expected;
    // The same destination asked directly, to compare with the agent's own path. The straight line
    // is 16 long, so more than 16.5 proves the way round the pillar.
    ASSERT_TRUE(agent->CalculatePath(Vector3(8, 0, 0), expected));
    float previous = agent->remainingDistance();
    EXPECT_NEAR(previous, expected.Length(), 0.3f);
    EXPECT_GT(previous, 16.5f);
    for (int i = 0; i < 8; ++i) {
        StepSeconds(0.5f);
        const float now = agent->remainingDistance();
        // More than 1 unit in each half second means the agent averages over 2 units a second for
        // all 4 seconds.
        EXPECT_LT(now, previous - 1.0f) << "after " << (i + 1) * 0.5f << " s";
        previous = now;
    }
    // path() holds what is left to walk, so its length matches the remaining distance and not the
    // original route.
    const NavMeshPath path = agent->path();
    ASSERT_GE(path.corners.size(), 2u);
    EXPECT_NEAR(path.Length(), agent->remainingDistance(), 1e-3f);
}

TEST_F(NavMeshAgentTest, StoppedAgentBrakesThenHoldsAndGoesOnWhenReleased) {
    NavMeshAgent* agent = MakeAgent(Vector3(-8, 0, -6));
    ASSERT_TRUE(agent->SetDestination(Vector3(8, 0, -6)));
    StepSeconds(1.0f);
    agent->SetIsStopped(true);
    StepSeconds(1.0f);
    // Taken a second after the stop, when braking is over; from here on no drift is allowed.
    const Vector3 held = agent->transform().Position();
    StepSeconds(2.0f);
    EXPECT_LT(Vec3::Distance(agent->transform().Position(), held), 1e-3f);
    EXPECT_TRUE(agent->hasPath());  // stopping keeps the path
    EXPECT_EQ(agent->destination().x, 8.0f);

    agent->SetIsStopped(false);
    StepSeconds(6.0f);
    EXPECT_LT(Flat(agent->transform().Position(), Vector3(8, 0, -6)), 0.1f);
}

TEST_F(NavMeshAgentTest, PushedStoppedAgentSlidesThenHolds) {
    NavMeshAgent* agent = MakeAgent(Vector3(-5, 0, -6));
    agent->ResetPath();
    // The velocity is set by hand with no path to follow, so braking alone decides the slide: v² /
    // 2a = 25 / 16 ≈ 1.56.
    agent->SetVelocity(Vector3(5, 0, 0));
    agent->SetIsStopped(true);
    StepSeconds(1.5f);
    const float slid = agent->transform().Position().x + 5.0f;
    EXPECT_GT(slid, 1.0f);  // 5 m/s braked at 8 m/s² covers about 1.6 m
    EXPECT_LT(slid, 2.0f);
    EXPECT_LT(Vec3::Magnitude(agent->velocity()), 0.01f);
}

TEST_F(NavMeshAgentTest, WarpMovesAtOnceOntoTheMeshOrRefuses) {
    NavMeshAgent* agent = MakeAgent(Vector3(-8, 0, 0));
    ASSERT_TRUE(agent->SetDestination(Vector3(8, 0, 0)));
    StepSeconds(0.5f);
    // Warp drops the target from y = 0.5 to the surface and throws away the path, so a second
    // later the old destination has not pulled the agent off.
    ASSERT_TRUE(agent->Warp(Vector3(5, 0.5f, 6)));
    EXPECT_NEAR(Vec3::Distance(agent->transform().Position(), Vector3(5, 0, 6)), 0.0f, 0.15f);
    EXPECT_NEAR(Vec3::Distance(agent->nextPosition(), Vector3(5, 0, 6)), 0.0f, 0.15f);
    EXPECT_FALSE(agent->hasPath());
    StepSeconds(1.0f);
    EXPECT_NEAR(Vec3::Distance(agent->transform().Position(), Vector3(5, 0, 6)), 0.0f, 0.15f);

    // Far-off and NaN targets must change nothing at all, hence the exact comparison below.
    const Vector3 before = agent->transform().Position();
    EXPECT_FALSE(agent->Warp(Vector3(50, 0, 50)));
    EXPECT_FALSE(agent->Warp(Vector3(std::numeric_limits<float>::quiet_NaN(), 0, 0)));
    EXPECT_EQ(agent->transform().Position(), before);
    EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(NavMeshAgentTest, WarpPlacesAnAgentThatStartedOffTheMesh) {
    NavMeshAgent* agent = MakeAgent(Vector3(30, 0, 30));
    ASSERT_FALSE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->Warp(Vector3(2, 0, 6)));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination(Vector3(-2, 0, 6)));
}

TEST_F(NavMeshAgentTest, CodeMovedTransformMovesTheAgent) {
    NavMeshAgent* agent = MakeAgent(Vector3(-5, 0, -5));
    Step();
    // The transform is written without telling the agent; the next step must bring the agent here,
    // not pull the transform back to the agent's old place.
    agent->transform().SetPosition(Vector3(5, 0, 5));
    Step();
    EXPECT_LT(Vec3::Distance(agent->nextPosition(), Vector3(5, 0, 5)), 0.15f);
    EXPECT_LT(Vec3::Distance(agent->transform().Position(), Vector3(5, 0, 5)), 0.15f);
}

TEST_F(NavMeshAgentTest, TimeScaleZeroHoldsAgents) {
    NavMeshAgent* agent = MakeAgent(Vector3(-8, 0, -6));
    ASSERT_TRUE(agent->SetDestination(Vector3(8, 0, -6)));
    StepSeconds(0.5f);
    // Set after the last ASSERT, so an early exit from the test cannot skip the line that restores
    // 1.
    Time::SetTimeScale(0.0f);
    const Vector3 held = agent->transform().Position();
    Step(90);
    EXPECT_EQ(agent->transform().Position(), held);
    Time::SetTimeScale(1.0f);
    Step(10);
    EXPECT_GT(agent->transform().Position().x, held.x);
}

TEST_F(NavMeshAgentTest, TurnsTowardItsMovementOnlyWhenAsked) {
    // The agent starts square to +X, with dot 0. At 120°/s the quarter turn takes 0.75 s and is
    // done in time; at 30°/s two seconds give at most 60°, and sin 60° ≈ 0.87 lies between the
    // bounds 0.5 and 0.9.
    const struct {
        bool updateRotation;
        float angularSpeed;
        float expectDotX;  // forward · +X after 2 s heading +X
    } cases[] = {{true, 120.0f, 0.95f}, {true, 30.0f, 0.5f}, {false, 120.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angularSpeed);
        NavMeshAgent* agent = MakeAgent(Vector3(-8, 0, -6));
        agent->updateRotation = c.updateRotation;
        agent->angularSpeed = c.angularSpeed;
        ASSERT_TRUE(agent->SetDestination(Vector3(8, 0, -6)));
        StepSeconds(2.0f);
        const float dotX = Vec3::Dot(agent->transform().Forward(), Vec3::Right);
        if (c.updateRotation)
            EXPECT_GT(dotX, c.expectDotX);
        else
            EXPECT_NEAR(dotX, 0.0f, 1e-4f);
        if (c.angularSpeed < 90.0f) {
            EXPECT_LT(dotX, 0.9f);  // 30°/s needs 3 s for the quarter turn
        }
        Destroy(&agent->gameObject());
        Step();
    }
}

TEST_F(NavMeshAgentTest, BaseOffsetRaisesTheTransformAboveTheSurface) {
    GameObject* g = Make("Tall");
    g->transform().SetPosition(Vector3(3, 1, 3));
    auto* agent = g->AddComponent<NavMeshAgent>();
    agent->baseOffset = 1.0f;
    // The offset is set after the component was added, so Warp places the agent again with it.
    // Surface height 0 plus offset 1 gives y = 1 in both the transform and nextPosition.
    ASSERT_TRUE(agent->Warp(Vector3(3, 1, 3)));
    EXPECT_NEAR(g->transform().Position().y, 1.0f, 0.15f);
    EXPECT_NEAR(agent->nextPosition().y, 1.0f, 0.15f);
}

TEST_F(NavMeshAgentTest, DisabledAgentLeavesTheMeshAndReturnsWhenEnabled) {
    NavMeshAgent* agent = MakeAgent(Vector3(-8, 0, -6));
    ASSERT_TRUE(agent->SetDestination(Vector3(8, 0, -6)));
    StepSeconds(0.5f);
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    const Vector3 held = agent->transform().Position();
    StepSeconds(1.0f);
    EXPECT_EQ(agent->transform().Position(), held);
    // Placement takes effect at once, without a step, but the path does not come back: walking on
    // needs a new SetDestination.
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
}

TEST_F(NavMeshAgentTest, RebuildKeepsAgentsAndTheirDestinations) {
    NavMeshAgent* agent = MakeAgent(Vector3(-8, 0, -6));
    ASSERT_TRUE(agent->SetDestination(Vector3(8, 0, -6)));
    StepSeconds(0.5f);
    // Unlike disabling, losing the mesh keeps the destination: the agent waits in place and walks
    // on after the rebuild with no new call.
    NavMesh::RemoveAllNavMeshData();
    EXPECT_FALSE(agent->isOnNavMesh());
    const Vector3 held = agent->transform().Position();
    StepSeconds(0.5f);
    EXPECT_EQ(agent->transform().Position(), held);

    ASSERT_TRUE(NavMesh::Build(NavMeshBuildSettings{}, ArenaSources()));
    EXPECT_TRUE(agent->isOnNavMesh());
    StepSeconds(6.0f);
    EXPECT_LT(Flat(agent->transform().Position(), Vector3(8, 0, -6)), 0.1f);
}

TEST_F(NavMeshAgentTest, CopiesStartFreshAndMoveOnTheirOwn) {
    NavMeshAgent* original = MakeAgent(Vector3(-8, 0, -6), "Enemy");
    original->speed = 5.0f;
    ASSERT_TRUE(original->SetDestination(Vector3(8, 0, -6)));
    // The copy is made while the original has a destination. Settings such as speed carry over;
    // the path and the pending request do not. At speed 5 the 16 units take a little over 3.2 s,
    // within the 5 s given.
    auto* copy = Instantiate(*original, Vector3(-8, 0, 6), Quat::Identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->speed, 5.0f);
    EXPECT_TRUE(copy->isOnNavMesh());
    EXPECT_FALSE(copy->hasPath());
    EXPECT_FALSE(copy->pathPending());
    ASSERT_TRUE(copy->SetDestination(Vector3(8, 0, 6)));
    StepSeconds(5.0f);
    EXPECT_LT(Flat(original->transform().Position(), Vector3(8, 0, -6)), 0.1f);
    EXPECT_LT(Flat(copy->transform().Position(), Vector3(8, 0, 6)), 0.1f);
}

TEST_F(NavMeshAgentTest, ManyAgentsAllGetPlaced) {
    // Fifteen columns 1.2 apart and ten rows 0.6 apart, from (-9, -9) to (7.8, -3.6). The last
    // agent made must also be able to take a destination.
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 150; ++i)
        agents.push_back(MakeAgent(Vector3(-9 + (i % 15) * 1.2f, 0, -9 + (i / 15) * 0.6f)));
    for (NavMeshAgent* a : agents) EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(agents.back()->SetDestination(Vector3(8, 0, 8)));
}

TEST_F(NavMeshAgentTest, BadSettingsNeverPoisonTheCrowd) {
    NavMeshAgent* agent = MakeAgent(Vector3(-8, 0, -6));
    // These fields are assigned directly, so bad values have to be dealt with before they reach
    // the movement. A NaN destination is refused outright. The test asks for a finite position,
    // not for progress.
    agent->speed = std::numeric_limits<float>::quiet_NaN();
    agent->acceleration = -3.0f;
    agent->radius = std::numeric_limits<float>::infinity();
    ASSERT_TRUE(agent->SetDestination(Vector3(8, 0, -6)));
    EXPECT_FALSE(agent->SetDestination(Vector3(std::numeric_limits<float>::quiet_NaN(), 0, 0)));
    StepSeconds(1.0f);
    const Vector3 p = agent->transform().Position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

}  // namespace
}  // namespace tarn::test
