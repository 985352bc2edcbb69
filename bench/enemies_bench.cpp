/*
 * Times whole frames of enemies hunting a moving player on a navigation mesh built here from
 * boxes. The setup makes the world, then the mesh, the player and a ring of enemies; the timed
 * loop only moves the player and steps the world. The approach is timed as well, as no frames run
 * before the loop.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "game/enemies/VREnemyAI.h"
#include "scenes/enemies/EnemyTemplates.h"

namespace {

using namespace engine;

// The matrix carries only the position, and size is the full extent: the floor, 1 m thick and
// centred at -0.5, has its top at 0.
NavMeshBuildSource BoxAt(const Vector3& centre, const Vector3& size) {
    return NavMeshBuildSource::Box(Mat4::TRS(centre, Quat::Identity(), Vec3::One), size);
}

// 30 enemies of the template, without their physics bodies, chase and attack a player circling slowly
// on a 30 x 30 m arena with four pillars: the enemies' logic and navigation of one frame.
void BM_EnemiesChaseCirclingPlayer(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    auto world = std::make_unique<World>();
    const std::vector<NavMeshBuildSource> sources{
        BoxAt({0, -0.5f, 0}, {30, 1, 30}), BoxAt({6, 1.5f, 6}, {3, 3, 3}), BoxAt({-6, 1.5f, 6}, {3, 3, 3}),
        BoxAt({6, 1.5f, -6}, {3, 3, 3}), BoxAt({-6, 1.5f, -6}, {3, 3, 3})};
    if (!NavMesh::Build(NavMeshBuildSettings{}, sources)) {
        state.SkipWithError("arena did not build");
        return;
    }
    GameObject* player = GameObject::Create("Player");
    player->tag = "Player";
    GameObject* enemy = Tarn::BuildEnemyTemplate("Predator", {.attacksAlways = true, .withBodies = false});
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        // Spreads the enemies evenly on a 13 m circle: of 30, number 15 gets half a turn and
        // starts at (-13, 0, 0). The pillars' outer corners lie about 10.6 m out, inside the ring.
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        Instantiate(*enemy, Vector3(13.0f * std::cos(a), 0.0f, 13.0f * std::sin(a)), Quat::Identity());
    }
    const float frame = 1.0f / 90.0f;
    float t = 0.0f;
    for (auto _ : state) {
        t += frame;
        // 0.1 radians a second at 10 m is a walk of 1 m/s.
        player->transform().SetPosition(
            Vector3(10.0f * std::cos(t * 0.1f), 0.0f, 10.0f * std::sin(t * 0.1f)));
        world->Step(frame);
    }
    // Counted once after the timing, to show whether the enemies got as far as attacking.
    int attacking = 0;
    for (VREnemyAI* ai : FindObjectsOfType<VREnemyAI>())
        attacking += ai->currentState == EnemyState::Attacking;
    state.counters["attacking at the end"] = attacking;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EnemiesChaseCirclingPlayer)->Arg(30)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
