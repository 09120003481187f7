// The editor's frame while stamping, through the editor window as the author
// runs it: the camera step with PlaceBlock (one stamp a frame, merged into
// one undo step, mirrored in the QUndoStack), the main loop's frame drawn by
// the GL renderer into the 640 x 480 view, waiting for the GPU. A 30 x 500 x
// 500 map against a 10 x 60 x 60 map with the same content around the cursor
// (goal: at most 1.5x). Run under xvfb-run -a -s "-screen 0 1024x768x24".
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#include "edit/MapDocument.h"
#include "edit/ToolState.h"
#include "editor/main/Ask.h"
#include "editor/main/EditorSession.h"
#include "editor/main/EditorWindow.h"
#include "render/Render.h"
#include "render/gl/GlRenderer.h"
#include "render/gl/HeadlessGl.h"
#include "runtime/NewProject.h"
#include "support/TestSupport.h"
#include "root/Unit1.h"

using namespace rw;

namespace {

std::unique_ptr<HeadlessGl> g_gl;
std::map<int, std::vector<double>> g_frameMs;

uint32_t Hash(int z, int x, int y) {
    uint32_t h = uint32_t(z) * 73856093u ^ uint32_t(x) * 19349663u ^ uint32_t(y) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

void Finish() { QOpenGLContext::currentContext()->functions()->glFinish(); }

struct Editor {
    rwtest::TempDir dir;
    ManualClock clock;
    DialogAsk ask;
    std::unique_ptr<EditorSession> session;

    // A new project's start map opened for its sheets, then a zc x n x n grid
    // of 8 filled levels (content by position relative to the middle).
    Editor(int zc, int n) {
        std::string err;
        if (!MakeNewProject(dir / "p", err)) std::fprintf(stderr, "%s\n", err.c_str());
        session = std::make_unique<EditorSession>(ask);
        EditorWindow& win = session->SetWindow(std::make_unique<EditorWindow>(*session, new QLabel));
        Platform p;
        p.clock = &clock;
        p.window = &win;
        g_gl->Attach(p);
        win.onSurfaceSize = [](int w, int h) { g_gl->renderer().Resize(w, h); };
        SessionStart start;
        start.project = dir / "p";
        start.openMap = "maps/start.map";
        start.skipIntro = true;
        QString why;
        if (session->Start(start, p, [] { g_gl->MakeCurrent(); }, why) != StartResult::Ok)
            std::fprintf(stderr, "editor start: %s\n", qPrintable(why));
        TForm1& form = session->root();
        WorldGrid g;
        g.resize(zc, n, n, true);
        const int c = n / 2;
        for (int z = 0; z < 8; ++z)
            for (int x = 0; x < n; ++x)
                for (int y = 0; y < n; ++y) {
                    const uint32_t h = Hash(z, x - c, y - c);
                    if (z > 0 && h % 100 >= 20) continue;
                    Appearance& a = g.at(z, x, y).ap;
                    a.shape = ShapeCube;
                    const uint16_t t = uint16_t(1 + (h >> 8) % 7);
                    for (auto& s : a.sides) s = TileRect{t, 0, t, 0};
                }
        form.game.world.grid.swap(g);
        form.game.world.events.clear();
        form.game.world.cells.clear();
        session->map().reset();
        // The look point over the middle of the map, the cursor at level 9
        // (inside both grids), the camera at rest.
        Camera& cam = form.camera;
        cam.T = CamVec{-16.0 * (9 + cam.L.v / 2), 16.0 * c, 16.0 * c};
        cam.C = cam.E = CamVec{cam.T.v - 16 * cam.L.v, cam.T.x - 16 * cam.L.x, cam.T.z - 16 * cam.L.z};
        session->tools().SheetShown(0);
        session->tools().SetTrack(0, 40);
        for (int i = 0; i < 5; ++i) Frame();   // fill the caches
    }
    void Frame() {
        clock.now += 17;
        session->Frame();
        Finish();
    }
};

void StampFrames(benchmark::State& st, int zc, int n) {
    Editor ed(zc, n);
    ToolState& tools = ed.session->tools();
    tools.ViewMouseDown(MouseButton::Left);
    int frames = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : st) {
        // A different tile every frame, so every frame really stamps.
        const uint16_t t = uint16_t(1 + frames % 6);
        tools.tmpl.sides[0] = TileRect{t, 0, t, 0};
        ed.Frame();
        ++frames;
    }
    g_frameMs[n].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
                           std::max(frames, 1));
    tools.ViewMouseUp();
    st.counters["undo_steps"] = ed.session->map().stack().count();
}
void BM_EditorStampFrame_10x60x60(benchmark::State& st) { StampFrames(st, 10, 60); }
void BM_EditorStampFrame_30x500x500(benchmark::State& st) { StampFrames(st, 30, 500); }

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

BENCHMARK(BM_EditorStampFrame_10x60x60)->Unit(benchmark::kMillisecond)->Iterations(60)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_EditorStampFrame_30x500x500)->Unit(benchmark::kMillisecond)->Iterations(60)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    g_gl = HeadlessGl::Create(640, 480);
    if (!g_gl) {
        std::fprintf(stderr, "no OpenGL 3.3 context: run under xvfb-run -a -s \"-screen 0 1024x768x24\"\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double small = Median(g_frameMs[60]), large = Median(g_frameMs[500]);
    if (small > 0 && large > 0) {
        std::printf("\n| measure | value |\n|---|---|\n");
        std::printf("| editor frame while stamping, 10 x 60 x 60 (ms, median of runs) | %.3f |\n", small);
        std::printf("| editor frame while stamping, 30 x 500 x 500 (ms, median of runs) | %.3f |\n", large);
        std::printf("| large / small (goal <= 1.5x) | %.2fx |\n", large / small);
    }
    g_gl.reset();
    return 0;
}
