#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/xr/SimulatedXR.h"
#include "game/enemies/VREnemyAI.h"
#include "game/flow/VRGameManager.h"
#include "game/flow/VRPlayerHealth.h"
#include "scenes/arena/ArenaNames.h"
#include "scenes/arena/ArenaProps.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 90.0f;

// The hands sway and the head looks around, as a player's do between blows.
void MovePlayer(SimulatedRig& rig, float t) {
    SimulatedXR::SetPose(rig.head, Vector3(0.1f * std::sin(t), 1.7f, 0.0f),
                         Quat::Euler(0.0f, 20.0f * std::sin(t * 0.5f), 0.0f));
    SimulatedXR::SetPose(rig.left, Vector3(-0.25f, 1.2f, 0.3f + 0.2f * std::sin(t * 3.0f)), Quat::Identity());
    SimulatedXR::SetPose(rig.right, Vector3(0.25f, 1.2f, 0.3f + 0.2f * std::cos(t * 3.0f)), Quat::Identity());
}

// The arena in the middle of a fight: the player's rig with hands, hit zones and displays, 30 enemies
// chasing and striking on the navigation mesh, 200 crates lying about and the world-space UI; one frame
// per iteration, after the fight has settled.
void BM_ArenaMidFight(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    auto world = std::make_unique<World>();
    SimulatedRig rig = SimulatedXR::CreateRig(DeviceFamily::OculusQuest);
    world->LoadSceneNow(Tarn::arena::kArenaScene);
    // The fight goes on for ever: no countdown end and a player who cannot fall.
    VRGameManager::Instance()->sessionDuration = 1e9f;
    VRPlayerHealth* health = VRPlayerHealth::Instance();
    health->maxHealth = health->currentHealth = 1e9f;

    world->BeginBuild(world->ActiveScene());
    for (int i = 0; i < 200; ++i)
        Tarn::arena::BuildCrate(Vector3(-12.0f + 1.2f * static_cast<float>(i % 20), 0.1f,
                                        -15.0f + 0.6f * static_cast<float>(i / 20)));
    world->EndBuild();
    GameObject* predator = Resources::Load<GameObject>("Predator");
    const int enemies = static_cast<int>(state.range(0));
    for (int i = 0; i < enemies; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(enemies);
        GameObject* e =
            Instantiate(*predator, Vector3(12.0f * std::cos(a), 0.0f, 12.0f * std::sin(a)), Quat::Identity());
        VREnemyAI* ai = e->GetComponent<VREnemyAI>();
        ai->attacksAlways = true;  // in the fight from the start, spawner or not
        ai->health = 1e9f;
    }

    float t = 0.0f;
    for (int i = 0; i < 10 * 90; ++i) {  // ten seconds: the enemies reach the player, the crates settle
        MovePlayer(rig, t += kFrame);
        world->Step(kFrame);
    }

    tarn::test::AllocationCounter allocations;
    for (auto _ : state) {
        MovePlayer(rig, t += kFrame);
        world->Step(kFrame);
    }
    const int64_t made = allocations.Allocations(), bytes = allocations.Bytes();
    int attacking = 0;
    for (VREnemyAI* ai : FindObjectsOfType<VREnemyAI>())
        attacking += ai->currentState == EnemyState::Attacking;
    state.counters["attacking"] = attacking;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
    state.counters["bytes/frame"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ArenaMidFight)->Arg(30)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
