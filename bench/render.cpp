// Drawing speed. Run under xvfb-run -a -s "-screen 0 1024x768x24".
//
// 1. A dense scene (10 levels of 120 x 120 cells: cubes and sprites, 5 % of
//    the cells animated, 100 walking events, the camera inside it) drawn at
//    800 x 600: milliseconds per frame, waiting for the GPU, of our renderer
//    and of the face-by-face reference (every visited cell far to near, one
//    draw call per face), in the same run.
// 2. CPU time per frame (the frame's drawing work without waiting for the
//    GPU) on a 30 x 500 x 500 map and a 10 x 60 x 60 map with the same view.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "demomaker/DemoProject.h"
#include "support/TestSupport.h"
#include "root/FrameLoop.h"
#include "render/Render.h"
#include "render/gl/GlLiteral.h"
#include "render/gl/GlRenderer.h"
#include "render/gl/HeadlessGl.h"
#include "root/Unit1.h"

using namespace rw;

namespace {

std::unique_ptr<HeadlessGl> g_gl;
std::unique_ptr<rwtest::TempDir> g_demo;

uint32_t Hash(int z, int x, int y) {
    uint32_t h = uint32_t(z) * 73856093u ^ uint32_t(x) * 19349663u ^ uint32_t(y) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

TileRect T(int c, int r, int w = 1, int h = 1) {
    return TileRect{uint16_t(c), uint16_t(r), uint16_t(c + w - 1), uint16_t(r + h - 1)};
}

// A dense world of `levels` filled levels on a zc x n x n grid. The content
// depends on the position relative to (cx, cy), so two maps of different
// sizes look the same around that cell.
std::unique_ptr<TForm1> MakeWorld(int zc, int n, int levels, int cx, int cy, bool gl) {
    Platform p;
    if (gl) g_gl->Attach(p);
    // With GL, the demo project's folder: its sheets are loaded below.
    auto f = std::make_unique<TForm1>(gl ? g_demo->path() : std::string("/nonexistent/"), p);
    f->flags.editorMode = false;
    f->game.world.grid.resize(zc, n, n, true);
    f->ready.grid = true;
    f->flags.skipIntro = true;
    WorldGrid& g = f->game.world.grid;
    for (int z = 0; z < std::min(levels, zc); ++z)
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y) {
                const uint32_t h = Hash(z, x - cx, y - cy);
                Appearance& a = g.at(z, x, y).ap;
                const int roll = int(h % 100);
                if (z == 0 || roll < 24) {
                    a.shape = ShapeCube;
                    const int t = 1 + int((h >> 8) % 9);
                    for (auto& s : a.sides) s = T(t, 1);
                    a.sides[SideTop] = T(1 + int((h >> 12) % 3), 1);
                } else if (roll < 32) {
                    a.shape = ShapeCameraRect;
                    a.sides[0] = (h >> 9) % 2 ? T(2, 5, 2, 2) : T(1, 5);
                } else if (roll < 36) {
                    a.shape = ShapeCrossed;
                    a.sides[0] = T(5, 5);
                } else if (roll < 40) {
                    a.shape = uint8_t(ShapeRectNS + (h >> 10) % 2);
                    a.sides[0] = T(4, 5);
                }
                if ((h >> 16) % 100 < 5) {  // 5 % of the cells animate
                    if (a.shape == 0) {
                        a.shape = ShapeCube;
                        for (auto& s : a.sides) s = T(1, 4);
                    }
                    a.sides[0] = a.shape == ShapeCube ? T(1, 4) : a.sides[0];
                    a.frameCount = 4;
                    a.speed = int((h >> 20) % 8);
                    a.animTimer = 1 + int((h >> 3) % 999);
                }
            }
    // 100 walking events near the camera.
    for (int i = 0; i < 100; ++i) {
        NPC e;
        const uint32_t h = Hash(99, i, 7);
        e.x = std::clamp(cx - 25 + int(h % 50), 0, n - 1);
        e.y = std::clamp(cy - 25 + int((h >> 8) % 50), 0, n - 1);
        e.z = 1 + int((h >> 16) % 8);
        e.px = 16.0f * e.x;
        e.py = 16.0f * e.y;
        e.pz = 16.0f * e.z;
        e.ap.shape = ShapeCharacter;
        e.ap.sheet = 1;
        e.ap.frameCount = 4;
        e.ap.moving = 1;
        e.ap.speed = 3;
        for (int v = 0; v < 4; ++v) e.ap.sides[v] = T(2, 2 * v, 2, 2);
        e.ap.setFacing(uint16_t(i % 4));
        f->game.world.events.push_back(e);
    }
    if (gl) {
        // The demo project's sheets, loaded as a map loads them.
        f->LoadChipset("animation.bmp", 2);
        f->LoadChipset("charset.bmp", 1);
        f->LoadChipset("chipset.bmp", 0);
        f->LoadSkyBox({"sky_ground.bmp", "sky_top.bmp", "sky_south.bmp", "sky_east.bmp", "sky_north.bmp",
                       "sky_west.bmp"});
    }
    f->ready.textures = true;
    f->render->sheetLoaded = {true, true, true};
    // The camera inside the scene at level 5, looking east and a little down.
    f->camera.C = f->camera.E = CamVec{-16.0 * 5 - 8, 16.0 * cx, 16.0 * cy - 8};
    f->camera.T = f->camera.B = CamVec{-16.0 * 4, 16.0 * cx + 160, 16.0 * cy - 8 + 40};
    f->MasterTik = 17;
    return f;
}

void Frame(TForm1& f) {
    f.UpdateEvents();  // the cell lists of the events
    f.Kamera();
}

void Finish() { QOpenGLContext::currentContext()->functions()->glFinish(); }

void BM_DenseScene_Ours(benchmark::State& st) {
    auto f = MakeWorld(10, 120, 10, 60, 60, true);
    for (int i = 0; i < 5; ++i) {  // fill the caches
        Frame(*f);
        g_gl->renderer().Clear();
        f->DrawWorld();
        Finish();
    }
    double cpu = 0, wait = 0;
    for (auto _ : st) {
        Frame(*f);
        g_gl->renderer().Clear();
        auto t0 = std::chrono::steady_clock::now();
        f->DrawWorld();
        auto t1 = std::chrono::steady_clock::now();
        Finish();
        auto t2 = std::chrono::steady_clock::now();
        cpu += std::chrono::duration<double, std::milli>(t1 - t0).count();
        wait += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    st.counters["submit_ms"] = cpu / double(st.iterations());
    st.counters["gpu_wait_ms"] = wait / double(st.iterations());
    size_t verts = 0;
    for (auto& d : f->render->frame.chunks) verts += d.mesh->verts.size();
    st.counters["block_vertices"] = double(verts);
    st.counters["quads_built_per_frame"] = double((f->render->frame.quads.size() + f->render->frame.opaqueQuads.size()) / 4);
    st.counters["blocks_drawn"] = double(f->render->frame.chunks.size());
    st.counters["draw_calls"] = g_gl->renderer().device().lastDrawCalls();
}

void BM_DenseScene_Reference(benchmark::State& st) {
    auto f = MakeWorld(10, 120, 10, 60, 60, true);
    int quads = 0;
    for (auto _ : st) {
        Frame(*f);
        g_gl->renderer().Clear();
        quads = DrawWorldFaceByFace(GameScene(*f), f->render->animations, g_gl->renderer().device());
        Finish();
    }
    st.counters["draw_calls"] = quads;
}

// The frame's drawing work on the CPU: the GPU is idle when the frame starts
// and is not waited for.
void CpuFrames(benchmark::State& st, int zc, int n) {
    const int c = n / 2;
    auto f = MakeWorld(zc, n, 10, c, c, g_gl != nullptr);
    for (int i = 0; i < 5; ++i) {
        Frame(*f);
        f->DrawWorld();
        if (g_gl) Finish();
    }
    for (auto _ : st) {
        st.PauseTiming();
        if (g_gl) Finish();
        Frame(*f);
        st.ResumeTiming();
        f->DrawWorld();
    }
    if (g_gl) Finish();
    st.counters["cells"] = double(f->game.world.grid.cellCount());
}
void BM_Cpu_10x60x60(benchmark::State& st) { CpuFrames(st, 10, 60); }
void BM_Cpu_30x500x500(benchmark::State& st) { CpuFrames(st, 30, 500); }

// Collects the medians for the summary table.
class Collect : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> median;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                median[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_DenseScene_Ours)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DenseScene_Reference)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Cpu_10x60x60)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Cpu_30x500x500)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    g_gl = HeadlessGl::Create(800, 600);
    if (!g_gl) {
        std::fprintf(stderr, "no GL context: run under xvfb-run -a -s \"-screen 0 1024x768x24\"\n");
        return 1;
    }
    g_demo = std::make_unique<rwtest::TempDir>();
    std::string err;
    if (!MakeDemoProject(g_demo->path(), err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    Collect rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    auto get = [&](const char* n) {
        auto it = rep.median.find(n);
        return it == rep.median.end() ? 0.0 : it->second;
    };
    const double ours = get("BM_DenseScene_Ours"), ref = get("BM_DenseScene_Reference");
    const double small = get("BM_Cpu_10x60x60"), large = get("BM_Cpu_30x500x500");
    std::printf("\n| measure (median) | ms per frame |\n|---|---|\n");
    std::printf("| dense scene, our renderer | %.2f |\n", ours);
    std::printf("| dense scene, face-by-face reference | %.2f |\n", ref);
    std::printf("| speed-up (goal >= 3x) | %.1fx |\n", ours > 0 ? ref / ours : 0.0);
    std::printf("| CPU per frame, 10 x 60 x 60 | %.3f |\n", small);
    std::printf("| CPU per frame, 30 x 500 x 500 | %.3f |\n", large);
    std::printf("| large / small (goal <= 1.5x) | %.2fx |\n", small > 0 ? large / small : 0.0);
    g_gl.reset();
    g_demo.reset();
    return 0;
}
