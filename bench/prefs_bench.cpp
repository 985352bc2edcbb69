#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Debug.h"
#include "engine/prefs/Prefs.h"

namespace {

using namespace engine;

constexpr int kKeys = 10000;

// A store of the benchmark's own in a fresh directory, so a run never touches a player's preferences.
class ScratchStore {
public:
    ScratchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarn-prefs-bench.XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        setenv("TARN_PREFS_PATH", (dir_ + "/prefs.db").c_str(), 1);
        Prefs::Reopen();
    }
    ~ScratchStore() {
        Prefs::DeleteAll();
        Prefs::Reopen();  // drops the unsaved clear: nothing left for the exit flush
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    bool Ok() const { return !dir_.empty(); }

private:
    std::string dir_;
};

std::string Key(int i) {
    return "setting." + std::to_string(i);
}

// One save of a 10,000-key store after `changed` of its keys were set, spread over the whole store.
void BM_SaveOf10000Keys(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    ScratchStore store;
    if (!store.Ok()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    for (int i = 0; i < kKeys; ++i) Prefs::SetInt(Key(i), i);
    Prefs::Save();
    const int changed = static_cast<int>(state.range(0));
    const int stride = kKeys / changed;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (int i = 0; i < changed; ++i) Prefs::SetInt(Key(i * stride), round);
        state.ResumeTiming();
        Prefs::Save();
    }
    state.counters["changed"] = changed;
}
BENCHMARK(BM_SaveOf10000Keys)->ArgName("changed")->Arg(10)->Arg(kKeys)->Unit(benchmark::kMillisecond);

}  // namespace
