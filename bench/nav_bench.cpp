#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

namespace {

using namespace engine;

NavMeshBuildSource BoxAt(const Vector3& centre, const Vector3& size) {
    return NavMeshBuildSource::Box(Mat4::TRS(centre, Quat::Identity(), Vec3::One), size);
}

// A 40 x 40 arena with four pillars; agents start on a ring and chase a target circling the middle.
void BM_AgentsChaseMovingTarget(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    auto world = std::make_unique<World>();
    const std::vector<NavMeshBuildSource> sources{
        BoxAt({0, -0.5f, 0}, {40, 1, 40}), BoxAt({8, 1.5f, 8}, {4, 3, 4}), BoxAt({-8, 1.5f, 8}, {4, 3, 4}),
        BoxAt({8, 1.5f, -8}, {4, 3, 4}), BoxAt({-8, 1.5f, -8}, {4, 3, 4})};
    if (!NavMesh::Build(NavMeshBuildSettings{}, sources)) {
        state.SkipWithError("arena did not build");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < count; ++i) {
        const float a = 6.2831853f * i / count;
        GameObject* g = GameObject::Create("Agent");
        g->transform().SetPosition(Vector3(17 * std::cos(a), 0, 17 * std::sin(a)));
        agents.push_back(g->AddComponent<NavMeshAgent>());
    }
    const float frame = 1.0f / 90.0f;
    float t = 0;
    for (auto _ : state) {
        t += frame;
        const Vector3 target(12 * std::cos(t * 0.5f), 0, 12 * std::sin(t * 0.5f));
        for (NavMeshAgent* agent : agents) agent->SetDestination(target);
        world->Step(frame);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["frames"] = static_cast<double>(state.iterations());
}
BENCHMARK(BM_AgentsChaseMovingTarget)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_CalculatePathAcrossArena(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    auto world = std::make_unique<World>();
    const std::vector<NavMeshBuildSource> sources{BoxAt({0, -0.5f, 0}, {40, 1, 40}),
                                                  BoxAt({0, 1.5f, 0}, {4, 3, 4})};
    if (!NavMesh::Build(NavMeshBuildSettings{}, sources)) {
        state.SkipWithError("arena did not build");
        return;
    }
    NavMeshPath path;
    for (auto _ : state) {
        NavMesh::CalculatePath(Vector3(-18, 0, 0.3f), Vector3(18, 0, -0.3f), NavMesh::AllAreas, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
}
BENCHMARK(BM_CalculatePathAcrossArena)->Unit(benchmark::kMicrosecond);

}  // namespace
