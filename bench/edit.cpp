// The editing core's costs.
//
// 1. Stamping one cell with the mouse held and building the next frame's
//    scene (the CPU side of drawing), on a 30 x 500 x 500 map and on a
//    10 x 60 x 60 map with the same view: only the blocks of cells around the
//    stamped cell are built again, so the large map must not cost more
//    (goal: large / small <= 1.5).
// 2. "Flood" of a 500 x 500 level, its undo and its redo (goal: undo and redo
//    each within 2x of the flood).
// 3. Undo memory per changed cell, for a long stroke and for a flood
//    (goal: at most 2 x 116 bytes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <map>
#include <memory>

#include "edit/FloodLevel.h"
#include "edit/MapDocument.h"
#include "edit/StampCells.h"
#include "edit/ToolState.h"
#include "render/Render.h"
#include "runtime/camerr.h"
#include "root/Unit1.h"

using namespace rw;

namespace {

// An editor over a map whose lowest `filled` levels hold cubes on a
// checkered pattern with a few lit cells; the editor camera looks at the
// middle of the map.
struct Editor {
    std::unique_ptr<TForm1> form;
    std::unique_ptr<MapDocument> doc;
    std::unique_ptr<ToolState> tools;

    Editor(int zc, int n, int filled) {
        form = std::make_unique<TForm1>("/nonexistent-bench-project/");
        form->flags.editorMode = true;
        form->flags.skipIntro = true;
        form->MasterTik = 17;
        WorldGrid& g = form->game.world.grid;
        g.resize(zc, n, n, true);
        for (int z = 0; z < filled; ++z)
            for (int x = 0; x < n; ++x)
                for (int y = 0; y < n; ++y) {
                    if (z > 0 && (x * 7 + y * 3 + z) % 5 != 0) continue;
                    Appearance& a = g.at(z, x, y).ap;
                    a.shape = ShapeCube;
                    for (auto& s : a.sides) s = TileRect{uint16_t(1 + (x + y) % 4), 1, uint16_t(1 + (x + y) % 4), 1};
                }
        form->ready.grid = true;
        form->ready.textures = true;
        form->render->sheetLoaded = {true, true, true};
        doc = std::make_unique<MapDocument>(form->game.world);
        tools = std::make_unique<ToolState>(*doc, nullptr, form->camera);
        // The look point over the middle of the map, at level 4.
        const int c = n / 2;
        Camera& cam = form->camera;
        cam.T = CamVec{-16.0 * (filled + cam.L.v / 2), 16.0 * c, 16.0 * c};
        cam.C = cam.E = CamVec{cam.T.v - 48, cam.T.x, cam.T.z - 64};
        tools->SetTrack(0, 40);
        tools->SheetShown(0);
    }

    // One editor frame without the device: camera step with PlaceBlock, the
    // camera, and the scene the device would get.
    void Frame() {
        InputState none;
        tools->CameraStep(none);
        form->Kamera();
        form->DrawWorld();
    }
};

// Milliseconds per stamped frame, by map: wall time and this thread's CPU
// time (the machine is shared; CPU time is the steadier figure).
std::map<int, std::vector<double>> g_frameMs, g_frameCpuMs;

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void StampAndFrame(benchmark::State& st, int zc, int n) {
    Editor ed(zc, n, 10);
    for (int i = 0; i < 5; ++i) ed.Frame();   // fill the caches
    const uint64_t builds0 = ed.form->render->scene.buildCount();
    ed.tools->ViewMouseDown(MouseButton::Left);
    int frames = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = ThreadCpuMs();
    for (auto _ : st) {
        // A different tile every frame, so every frame really stamps.
        const uint16_t t = uint16_t(1 + frames % 6);
        ed.tools->tmpl.sides[0] = TileRect{t, 2, t, 2};
        ed.Frame();
        ++frames;
    }
    g_frameCpuMs[n].push_back((ThreadCpuMs() - c0) / std::max(frames, 1));
    g_frameMs[n].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
                           std::max(frames, 1));
    ed.tools->ViewMouseUp();
    st.counters["blocks_built_per_frame"] =
        double(ed.form->render->scene.buildCount() - builds0) / double(std::max(frames, 1));
    st.counters["undo_steps"] = ed.doc->stack().count();
    st.counters["cells"] = double(ed.form->game.world.grid.cellCount());
}
void BM_StampAndFrame_10x60x60(benchmark::State& st) { StampAndFrame(st, 10, 60); }
void BM_StampAndFrame_30x500x500(benchmark::State& st) { StampAndFrame(st, 30, 500); }

// Flood, undo and redo timed separately on one map.
struct FloodTimes { double flood = 0, undo = 0, redo = 0; size_t bytes = 0; int n = 0; };
FloodTimes g_flood;

void BM_Flood500(benchmark::State& st) {
    World w;
    w.grid.resize(3, 500, 500, true);
    MapDocument doc(w, 0);
    Appearance a, b;
    a.shape = ShapeCube;
    b.shape = ShapeCrossed;
    using clock = std::chrono::steady_clock;
    auto ms = [](clock::time_point t0, clock::time_point t1) {
        return std::chrono::duration<double, std::milli>(t1 - t0).count();
    };
    FloodTimes t;
    for (auto _ : st) {
        auto t0 = clock::now();
        doc.push(std::make_unique<FloodLevel>(doc, 1, t.n % 2 ? a : b));
        auto t1 = clock::now();
        doc.stack().undo();
        auto t2 = clock::now();
        doc.stack().redo();
        auto t3 = clock::now();
        t.flood += ms(t0, t1);
        t.undo += ms(t1, t2);
        t.redo += ms(t2, t3);
        t.bytes = doc.stack().command(doc.stack().count() - 1)->memoryBytes();
        ++t.n;
        st.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
        if (doc.stack().count() > 4) doc.stack().clear();
    }
    t.flood /= t.n; t.undo /= t.n; t.redo /= t.n;
    g_flood = t;
    st.counters["flood_ms"] = t.flood;
    st.counters["undo_ms"] = t.undo;
    st.counters["redo_ms"] = t.redo;
}

// Undo bytes of one stroke over `cells` distinct cells, per cell.
double g_strokeBytesPerCell = 0;
void BM_StrokeUndoMemory(benchmark::State& st) {
    for (auto _ : st) {
        World w;
        w.grid.resize(4, 200, 200, true);
        MapDocument doc(w, 0);
        Appearance a;
        a.shape = ShapeCube;
        const int cells = 20000;
        for (int i = 0; i < cells; ++i)
            doc.push(std::make_unique<StampCells>(doc, 1, i / 200, i % 200, a, Rgb{i % 3 ? 0 : 30, 0, 0}, 1));
        doc.stack().breakMerge();   // the mouse button comes up
        g_strokeBytesPerCell = double(doc.stack().memoryBytes()) / cells;
        st.counters["steps"] = doc.stack().count();
    }
    st.counters["bytes_per_cell"] = g_strokeBytesPerCell;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

BENCHMARK(BM_StampAndFrame_10x60x60)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_StampAndFrame_30x500x500)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Flood500)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_StrokeUndoMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double small = Median(g_frameMs[60]), large = Median(g_frameMs[500]);
    const double smallCpu = Median(g_frameCpuMs[60]), largeCpu = Median(g_frameCpuMs[500]);
    std::printf("\n| measure | value |\n|---|---|\n");
    if (small > 0) {
        std::printf("| stamp + frame, 10 x 60 x 60 (ms, median of runs: CPU / wall) | %.3f / %.3f |\n", smallCpu, small);
        std::printf("| stamp + frame, 30 x 500 x 500 (ms, median of runs: CPU / wall) | %.3f / %.3f |\n", largeCpu, large);
        std::printf("| large / small (goal <= 1.5x): CPU / wall | %.2fx / %.2fx |\n", largeCpu / smallCpu, large / small);
    }
    if (g_flood.n > 0) {
        std::printf("| flood of a 500 x 500 level (ms, mean) | %.2f |\n", g_flood.flood);
        std::printf("| its undo (ms) | %.2f (%.2fx, goal <= 2x) |\n", g_flood.undo, g_flood.undo / g_flood.flood);
        std::printf("| its redo (ms) | %.2f (%.2fx, goal <= 2x) |\n", g_flood.redo, g_flood.redo / g_flood.flood);
        std::printf("| flood undo bytes per cell (goal <= 232) | %.1f |\n", double(g_flood.bytes) / (500.0 * 500.0));
    }
    if (g_strokeBytesPerCell > 0)
        std::printf("| stroke undo bytes per cell (goal <= 232) | %.1f |\n", g_strokeBytesPerCell);
    return 0;
}
