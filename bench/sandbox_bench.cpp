// A frame of the Sandbox room with the simulated rig standing in it, its demo script and timed log lines
// removed. Target: at most 25 µs per frame, and no heap allocation (counted, reported per frame).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/xr/SimulatedXR.h"
#include "scenes/sandbox/SandboxDirector.h"
#include "scenes/sandbox/SandboxHandLogger.h"
#include "scenes/sandbox/SandboxPlayerLogger.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 90.0f;

void BM_SandboxFrame(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    World world;
    const SimulatedRig rig = SimulatedXR::CreateRig(DeviceFamily::OculusQuest);
    // Hands held still at a standing player's sides: left at the tracking origin they would sit in
    // the floor, in each other and in the body.
    SimulatedXR::SetPose(rig.left, Vector3(-0.2f, 1.0f, 0.3f), Quaternion(1, 0, 0, 0));
    SimulatedXR::SetPose(rig.right, Vector3(0.2f, 1.0f, 0.3f), Quaternion(1, 0, 0, 0));
    world.LoadSceneNow("Sandbox");
    for (auto* c : FindObjectsOfType<SandboxDirector>()) DestroyImmediate(c);
    for (auto* c : FindObjectsOfType<SandboxHandLogger>()) DestroyImmediate(c);
    for (auto* c : FindObjectsOfType<SandboxPlayerLogger>()) DestroyImmediate(c);
    int frame = 0;
    auto sway = [&] {
        ++frame;
        SimulatedXR::SetPose(rig.head, Vector3(0.02f * std::sin(frame * 0.05f), 1.7f, 0.0f),
                             Quaternion(1, 0, 0, 0));
    };
    for (int i = 0; i < 120; ++i) {
        sway();
        world.Step(kFrame);
    }
    tarn::test::AllocationCounter allocations;
    for (auto _ : state) {
        sway();
        world.Step(kFrame);
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.Allocations()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SandboxFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
