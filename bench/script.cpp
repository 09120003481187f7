// The interpreter under load: 1000 parallel-process events, each looping a
// variable increment and an «if» on a switch (half of the switches on),
// driven by the frame tick at 17 ms per frame.
//
// Instructions per statement, stable on a busy machine:
//   valgrind --tool=callgrind --toggle-collect='rw::TScriptRun::RunScriptsFrame*'
//     build/bench_script --benchmark_filter=BM_ParallelEvents --benchmark_min_time=0.001
// then divide the collected count by statements/frame x 100 frames.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "common/Text.h"
#include "script/ScriptUnit.h"
#include "support/Builders.h"
#include "support/Game.h"
#include "root/Unit1.h"

namespace {

struct Load {
    rw::RecordingMessages messages{false};
    rw::ManualClock clock;
    rw::TForm1 form;

    explicit Load(int events) : form("/nonexistent-project/", MakePlatform()) {
        form.flags.editorMode = false;
        for (int i = 0; i < events; ++i) {
            const std::string n = std::to_string(i + 1);
            form.game.world.events.push_back(rwtest::NewEvent()
                                            .Page("var[" + n + "] = var(" + n + ") + 1;\nif switch[" + n + "] on;\nendif;\n")
                                            .Trigger(rw::TriggerParallel));
            form.game.db->switches[size_t(i + 1)] = i % 2;
        }
        form.scriptRun().StartScriptsOnMap();
    }
    void Frame() { rwtest::RunFrames(form, clock, 1); }
    rw::Platform MakePlatform() {
        rw::Platform p;
        p.messages = &messages;
        p.clock = &clock;
        return p;
    }
};

// One iteration = 100 frames of 17 ms.
void BM_ParallelEvents(benchmark::State& state) {
    const int events = static_cast<int>(state.range(0));
    Load load(events);
    load.Frame();  // prepares the scripts
    const uint64_t before = load.form.scriptRun().statementsExecuted;
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < 100; ++f) load.Frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double statements = double(load.form.scriptRun().statementsExecuted - before);
    const double frames = double(state.iterations()) * 100;
    state.counters["statements/s"] = statements / seconds;
    state.counters["statements/frame"] = statements / frames;
    state.counters["ms/frame"] = 1000.0 * seconds / frames;
    if (load.form.scriptRun().errors.size()) state.SkipWithError("script errors");
}
BENCHMARK(BM_ParallelEvents)->Arg(1000)->Unit(benchmark::kMillisecond);

// First run of every script: splitting and preparing.
void BM_PrepareOnFirstRun(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Load load(1000);
        state.ResumeTiming();
        load.Frame();
    }
}
BENCHMARK(BM_PrepareOnFirstRun)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
