// Per-frame cost of the event update, hero control and the camera step: 200 events wandering
// on their routes (half of them shedding light) and a walking hero, on a
// small and on a large map. The frame must not cost more on the large map:
// nothing may visit every cell.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>

#include "platform/Platform.h"
#include "runtime/Functionform.h"
#include "runtime/camerr.h"
#include "script/ScriptUnit.h"
#include "support/Builders.h"
#include "root/Unit1.h"

namespace {

struct Scene {
    // The events start inside an `area` x `area` square at the map's corner.
    Scene(int zc, int xc, int yc, int area) {
        rw::Platform p;
        p.clock = &clock;
        p.messages = &messages;
        form = std::make_unique<rw::TForm1>("/nonexistent-bench-project/", p);
        form->flags.editorMode = false;
        form->scriptRun().enabled = true;
        form->MasterTik = 17;
        auto& g = form->game.world.grid;
        g.resize(zc, xc, yc, true);
        rwtest::Floor(g);
        form->ready.grid = true;
        std::uniform_int_distribution<int> px(1, std::min(area, xc) - 2), py(1, std::min(area, yc) - 2);
        for (int i = 0; i < 200; ++i) {
            const int x = px(rng);
            const int y = py(rng);
            rw::NPC e = rwtest::NewEvent().At(x, y).Speed(3 + i % 4);
            e.ap.blocking = i % 3 == 0;
            if (i % 2) e.light = {40, 30, 20};
            form->game.world.events.push_back(e);
        }
        form->hero.event = 0;
        form->hero.number = 1;
        form->game.world.events[0].skipBlockedStep = 1;
        form->FormKeyDown(rw::Key::Up);   // the hero walks on
    }

    void Frame() {
        // People wander: a fresh random route when the old one is done.
        std::uniform_int_distribution<int> dir(-4, -1);
        auto& events = form->game.world.events;
        for (size_t i = 1; i < events.size(); ++i)
            if (events[i].moveQueue.empty())
                for (int k = 0; k < 4; ++k) events[i].moveQueue.push_back({dir(rng), 0, -1});
        // Swing the follow camera round the hero now and then and press up
        // afresh: up then leads another way, so the hero stays on the map.
        if (++frame % 120 == 0) {
            static const std::array<int, 3> kEye[4] = {{0, 5, 3}, {5, 0, 3}, {0, -5, 3}, {-5, 0, 3}};
            form->camera.eyeFollow = kEye[(frame / 120) % 4];
            form->FormKeyUp(rw::Key::Up);
        } else if (frame % 120 == 60) {
            form->FormKeyDown(rw::Key::Up);
        }
        form->functions().UpdateEvents();
        form->iranyitas();
        form->Kamera();
    }

    rw::ManualClock clock;
    rw::RecordingMessages messages{false};
    std::unique_ptr<rw::TForm1> form;
    std::mt19937 rng{1234};
    long frame = 0;
};

void BM_UpdateFrame(benchmark::State& state) {
    Scene scene(int(state.range(0)), int(state.range(1)), int(state.range(2)), int(state.range(3)));
    for (int i = 0; i < 200; ++i) scene.Frame();   // settle into walking
    for (auto _ : state) scene.Frame();
    state.counters["events"] = double(scene.form->game.world.events.size());
    state.counters["cells"] = double(scene.form->game.world.grid.cellCount());
}

}  // namespace

// z, x, y, and the side of the square the people wander in: the same scene
// on both maps, then the large map with people all over it.
BENCHMARK(BM_UpdateFrame)
    ->Args({10, 60, 60, 60})
    ->Args({30, 500, 500, 60})
    ->Args({30, 500, 500, 500})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
