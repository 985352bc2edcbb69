#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace {
using namespace engine;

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
void PerItem(benchmark::State& state, const char* label, int count) {
    state.counters[label] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameOfEmptyUpdates(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    const int count = static_cast<int>(state.range(0));
    auto world = std::make_unique<World>();
    for (int i = 0; i < count; ++i) GameObject::Create("U")->AddComponent<EmptyUpdate>();
    world->Step(kFrame);  // Start, and into the per-frame lists
    for (auto _ : state) world->Step(kFrame);
    PerItem(state, "per_component", count);
}
BENCHMARK(BM_FrameOfEmptyUpdates)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_FrameOfWaitingRoutines(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    const int count = static_cast<int>(state.range(0));
    auto world = std::make_unique<World>();
    // Owners a hundredth of the routines, a hundred routines each: owners are few in a real scene,
    // routines many.
    for (int i = 0; i < count / 100; ++i) {
        auto* w = GameObject::Create("R")->AddComponent<Waiter>();
        for (int j = 0; j < 100; ++j) w->StartCoroutine(EveryFrame());
    }
    world->Step(kFrame);
    for (auto _ : state) world->Step(kFrame);
    PerItem(state, "per_resumed_routine", count);
}
BENCHMARK(BM_FrameOfWaitingRoutines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Tearing down a world of root objects, each with a child and an updating component: linear in the
// objects, whatever their number.
void BM_TeardownOfObjects(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        for (int i = 0; i < count / 2; ++i) {
            GameObject* g = GameObject::Create("T");
            g->AddComponent<EmptyUpdate>();
            GameObject::Create("C", &g->transform());
        }
        world->Step(kFrame);
        state.ResumeTiming();
        world.reset();
    }
    state.counters["objects"] = count;
}
BENCHMARK(BM_TeardownOfObjects)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Destroy() on every root object at once: gone in one linear pass at the frame's end.
void BM_BatchDestroyOfObjects(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        std::vector<GameObject*> made;
        for (int i = 0; i < count; ++i) {
            made.push_back(GameObject::Create("D"));
            made.back()->AddComponent<EmptyUpdate>();
        }
        world->Step(kFrame);
        state.ResumeTiming();
        for (GameObject* g : made) Destroy(g);
        world->Step(kFrame);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = count;
}
BENCHMARK(BM_BatchDestroyOfObjects)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
