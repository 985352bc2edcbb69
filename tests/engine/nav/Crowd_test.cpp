// Many agents at once: how they share the floor and follow targets that keep moving.
#include <algorithm>
#include <vector>

#include "tests/support/NavArena.h"
#include "tests/support/ChaseArena.h"

namespace tarn::test {
namespace {

float ClosestPair(const std::vector<NavMeshAgent*>& agents) {
    float closest = Mathf::Infinity;
    for (size_t i = 0; i < agents.size(); ++i)
        for (size_t j = i + 1; j < agents.size(); ++j) {
            const Vector3 a = agents[i]->transform().Position(), b = agents[j]->transform().Position();
            closest = std::min(closest, Vec3::Distance(Vector3(a.x, 0, a.z), Vector3(b.x, 0, b.z)));
        }
    return closest;
}

class CrowdTest : public NavArenaTest {};

float MeanDistance(const std::vector<NavMeshAgent*>& agents, const Vector3& target) {
    float sum = 0.0f;
    for (const NavMeshAgent* a : agents) {
        const Vector3 p = a->transform().Position();
        sum += Vec3::Distance(Vector3(p.x, 0, p.z), Vector3(target.x, 0, target.z));
    }
    return sum / static_cast<float>(agents.size());
}

// Fifty agents after one target that circles faster than they run: they close in and never walk
// through each other (two radii apart is touching).
TEST_F(CrowdTest, ChasersCloseInWithoutWalkingThroughEachOther) {
    ChaseArena arena;
    ASSERT_TRUE(arena.Build(50));
    arena.Frame(kFrame);
    const float start = MeanDistance(arena.Agents(), arena.Target());
    float closest = Mathf::Infinity, nearest = Mathf::Infinity;
    for (int i = 0; i < 8 * 90; ++i) {
        arena.Frame(kFrame);
        Step();
        if (i < 90) continue;
        closest = std::min(closest, ClosestPair(arena.Agents()));
        nearest = std::min(nearest, MeanDistance(arena.Agents(), arena.Target()));
    }
    EXPECT_GE(closest, 0.8f);
    EXPECT_LT(nearest, start - 5.0f);
}

// A destination moved by less than the lag the path may have far from it still ends the walk there.
TEST_F(CrowdTest, ASmallMoveOfTheDestinationStillEndsTheWalkThere) {
    NavMeshAgent* agent = MakeAgent(Vector3(-8, 0, -6));
    ASSERT_TRUE(agent->SetDestination(Vector3(8, 0, -6)));
    StepSeconds(0.5f);
    const Vector3 moved(8, 0, -5.5f);
    ASSERT_TRUE(agent->SetDestination(moved));
    EXPECT_LT(Flat(agent->destination(), moved), 1e-3f);
    StepSeconds(8.0f);
    EXPECT_LT(Flat(agent->transform().Position(), moved), 0.1f);
    EXPECT_LE(agent->remainingDistance(), 0.1f);
}

// Destinations are looked up once per frame for all agents: a mesh built in between must be asked anew.
TEST_F(CrowdTest, DestinationsSetAroundARebuildInOneFrameUseTheNewMesh) {
    const Vector3 goal(0, 0, 0);  // inside the pillar: its mesh point is at the pillar's side
    NavMeshAgent* early = MakeAgent(Vector3(-8, 0, -6));
    ASSERT_TRUE(early->SetDestination(goal));
    EXPECT_GT(Flat(early->destination(), goal), 2.0f);
    ASSERT_TRUE(NavMesh::Build(NavMeshBuildSettings{}, {ArenaSources()[0]}));  // the pillar is gone
    NavMeshAgent* late = MakeAgent(Vector3(-8, 0, 6), "Late");
    ASSERT_TRUE(late->SetDestination(goal));
    EXPECT_LT(Flat(late->destination(), goal), 0.1f);
    early->ResetPath();
    StepSeconds(6.0f);
    EXPECT_LT(Flat(late->transform().Position(), goal), 0.1f);
}

}  // namespace
}  // namespace tarn::test
