#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace {
using namespace engine;

constexpr int kCount = 10000;
constexpr float kFrame = 1.0f / 90.0f;

class EmptyUpdate : public Behaviour {
public:
    void Update() override { benchmark::DoNotOptimize(this); }
};

class Waiter : public Behaviour {};

Routine EveryFrame() {
    for (;;) co_await NextFrame();
}

// Reports the per-item cost: the time of one frame divided by the items it ran.
void PerItem(benchmark::State& state, const char* label) {
    state.counters[label] = benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameOfEmptyUpdates(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    auto world = std::make_unique<World>();
    for (int i = 0; i < kCount; ++i) GameObject::Create("U")->AddComponent<EmptyUpdate>();
    world->Step(kFrame);  // Start, and into the per-frame lists
    for (auto _ : state) world->Step(kFrame);
    PerItem(state, "per_component");
}
BENCHMARK(BM_FrameOfEmptyUpdates)->Unit(benchmark::kMicrosecond);

void BM_FrameOfWaitingRoutines(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    auto world = std::make_unique<World>();
    // A hundred owners, a hundred routines each: owners are few in a real scene, routines many.
    for (int i = 0; i < kCount / 100; ++i) {
        auto* w = GameObject::Create("R")->AddComponent<Waiter>();
        for (int j = 0; j < 100; ++j) w->StartCoroutine(EveryFrame());
    }
    world->Step(kFrame);
    for (auto _ : state) world->Step(kFrame);
    PerItem(state, "per_resumed_routine");
}
BENCHMARK(BM_FrameOfWaitingRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
