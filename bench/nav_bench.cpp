/*
 * Times two sides of navigation: whole frames of agents chasing a target, and a single path query
 * round an obstacle. Both make a World before building their mesh, and both skip with an error if
 * the build fails, so no time is reported for an empty arena.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ChaseArena.h"

namespace {

using namespace engine;

NavMeshBuildSource BoxAt(const Vector3& centre, const Vector3& size) {
    return NavMeshBuildSource::Box(Mat4::TRS(centre, Quat::Identity(), Vec3::One), size);
}

void BM_AgentsChaseMovingTarget(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    auto world = std::make_unique<World>();
    tarn::test::ChaseArena arena;
    if (!arena.Build(static_cast<int>(state.range(0)))) {
        state.SkipWithError("arena did not build");
        return;
    }
    const float frame = 1.0f / 90.0f;
    // Made after the arena, so that building it stays out of the count per frame.
    tarn::test::AllocationCounter allocations;
    for (auto _ : state) {
        // The arena takes its turn before the world steps, and both are part of the measured time.
        arena.Frame(frame);
        world->Step(frame);
    }
    // Items are agent frames: 50 agents over 1000 iterations make 50000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["frames"] = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] =
        static_cast<double>(allocations.Allocations()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AgentsChaseMovingTarget)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_CalculatePathAcrossArena(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    auto world = std::make_unique<World>();
    // The block covers -2 to 2 in x and z, so the straight line between the query's ends at x =
    // -18 and 18 runs into it and the path has to bend.
    const std::vector<NavMeshBuildSource> sources{BoxAt({0, -0.5f, 0}, {40, 1, 40}),
                                                  BoxAt({0, 1.5f, 0}, {4, 3, 4})};
    if (!NavMesh::Build(NavMeshBuildSettings{}, sources)) {
        state.SkipWithError("arena did not build");
        return;
    }
    // One path object serves all iterations instead of being constructed inside the timing.
    NavMeshPath path;
    for (auto _ : state) {
        NavMesh::CalculatePath(Vector3(-18, 0, 0.3f), Vector3(18, 0, -0.3f), NavMesh::AllAreas, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
}
BENCHMARK(BM_CalculatePathAcrossArena)->Unit(benchmark::kMicrosecond);

}  // namespace
