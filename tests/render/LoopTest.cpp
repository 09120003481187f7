// Visiting order, materials, the camera, frame timing, the intro and the
// window operations of the main loop.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/RenderFixtures.h"
#include "runtime/gmenu.h"
#include "support/Game.h"

using namespace rw;
using rwtest::CubeOf;
using rwtest::Tile;

TEST(DrawOrder, FortyFiveRowsFarToNearForEachViewingDirection) {
    // For each direction d: the first and last cells visited, the second one, and the one at index
    // 60, which ends the first row.
    struct Case { int d; std::pair<int, int> first, last, secondInRow, lastInFirstRow; };
    const int cx = 100, cy = 200;
    // For d = 0 the first row is y = cy + 30 = 230 and the last is y = 186, 14 behind the centre:
    // 30 + 1 + 14 = 45 rows. The first row holds 61 cells, x 70..130, with the centre x = 100
    // visited last, at index 60.
    for (Case c : {Case{0, {70, 230}, {100, 186}, {71, 230}, {100, 230}},
                   Case{2, {70, 170}, {100, 214}, {71, 170}, {100, 170}},
                   Case{1, {130, 170}, {86, 200}, {130, 171}, {130, 200}},
                   Case{3, {70, 170}, {114, 200}, {70, 171}, {70, 200}}}) {
        std::vector<std::pair<int, int>> seq;
        ForEachVisit(c.d, cx, cy, [&](int x, int y) { seq.emplace_back(x, y); });
        ASSERT_EQ(seq.size(), size_t(kVisitsPerLevel));
        EXPECT_EQ(seq.front(), c.first) << "d=" << c.d;
        EXPECT_EQ(seq.back(), c.last) << "d=" << c.d;
        EXPECT_EQ(seq[1], c.secondInRow) << "d=" << c.d;
        EXPECT_EQ(seq[60], c.lastInFirstRow) << "d=" << c.d;
        // Within a row: from one end toward the line of sight, then from the other end.
        const bool rowIsY = c.d % 2 == 0;
        auto along = [&](size_t i) { return rowIsY ? seq[i].first - cx : seq[i].second - cy; };
        EXPECT_EQ(along(29), -1);
        EXPECT_EQ(along(30), 30);
        EXPECT_EQ(along(59), 1);
        // VisitIndex agrees with the sequence for every cell within the circle.
        for (size_t i = 0; i < seq.size(); ++i) {
            auto [x, y] = seq[i];
            // Only cells within radius 30 (squared distance at most 900) get an index; the outer
            // cells of a row are visited but VisitIndex gives them -1. For example (1, 30) gives 1
            // + 900 = 901, one past the limit.
            const bool near = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 900;
            EXPECT_EQ(VisitIndex(c.d, cx, cy, x, y), near ? int(i) : -1);
        }
    }
    EXPECT_GE(VisitIndex(0, 0, 0, 0, 30), 0) << "30 cells straight ahead";
    EXPECT_EQ(VisitIndex(0, 0, 0, 1, 30), -1) << "(1, 30) is beyond the circle";
    EXPECT_EQ(VisitIndex(0, 0, 0, 0, -15), -1) << "15 rows behind";
    EXPECT_GE(VisitIndex(0, 0, 0, 0, -14), 0);
}

TEST(Material, SumsAndGlobalLevelClamped) {
    rwtest::TempDir dir;
    auto f = rwtest::MakeForm(dir, 1, 6, 1, false);
    WorldGrid& g = f->game.world.grid;
    // Each channel is the global percent plus block light plus event light, divided by 100 and
    // clamped to 0..1. x=0: 50 gives 0.5; x=2: 50 + 80 = 130 clamps to 1; x=3: red 50 - 200 clamps
    // to 0, blue 50 + 10 gives 0.6; x=4: red 50 + 20 - 10 gives 0.6, green 50 + 30 gives 0.8.
    f->game.lightPercent = {50, 50, 50};
    g.at(0, 1, 0).blockLight = Rgb{50, 50, 50};
    g.at(0, 2, 0).blockLight = Rgb{80, 80, 80};
    g.at(0, 3, 0).blockLight = Rgb{-200, 0, 10};
    g.at(0, 4, 0).blockLight = Rgb{20, 0, 0};
    g.at(0, 4, 0).eventLight = Rgb{-10, 30, 0};
    struct Case { int x; std::array<float, 3> want; };
    for (Case c : {Case{0, {0.5f, 0.5f, 0.5f}}, Case{1, {1, 1, 1}}, Case{2, {1, 1, 1}}, Case{3, {0, 0.5f, 0.6f}},
                   Case{4, {0.6f, 0.8f, 0.5f}}}) {
        auto col = MaterialColour(g.at(0, c.x, 0), f->game.lightPercent);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(col[size_t(i)], c.want[size_t(i)], 1e-6) << "x=" << c.x;
    }
}

TEST(Camera, GlideStopsOnTheDestination) {
    // Glide moves by at most the step and stops on the target: 0→10 by 4 gives 4, 8 would pass 10
    // and stops at 10, and -3 with a step of 50 stops at -10.
    EXPECT_DOUBLE_EQ(Glide(0, 10, 4), 4);
    EXPECT_DOUBLE_EQ(Glide(8, 10, 4), 10);
    EXPECT_DOUBLE_EQ(Glide(10, 10, 4), 10);
    EXPECT_DOUBLE_EQ(Glide(-3, -10, 50), -10);
    EXPECT_EQ(ViewingDirection(CamVec{0, 0, 0}, CamVec{0, 5, 5}), 0) << "a tie goes to the z comparison";
    EXPECT_EQ(ViewingDirection(CamVec{0, 0, 0}, CamVec{0, -5, -5}), 2);
    EXPECT_EQ(ViewingDirection(CamVec{0, 0, 0}, CamVec{0, 6, 5}), 1);
    EXPECT_EQ(ViewingDirection(CamVec{0, 0, 0}, CamVec{0, -6, 5}), 3);
}

TEST(Camera, FollowsTheHeroAtItsSpeed) {
    rwtest::TempDir dir;
    auto f = rwtest::MakeForm(dir, 4, 20, 20, false);
    f->game.world.events.push_back(rwtest::NewEvent().At(5, 6).Speed(3));
    f->hero.event = 0;
    f->MasterTik = 17;
    // Cells are 16 units here: 4 × 16 = 64, 5 × 16 = 80 and 6 × 16 = 96 appear in the expected eye
    // and look point.
    f->Kamera();
    EXPECT_DOUBLE_EQ(f->camera.speed, 0.125);
    // Eye 4 cells above the hero's base and 5 cells south of its centre.
    EXPECT_EQ(f->camera.E, (CamVec{-(64.0 + 16), 80, 80 + 96 - 8}));
    EXPECT_EQ(f->camera.B, (CamVec{-(16.0 + 16), 80, 96 - 8}));
    // After one 17 ms frame C.v equals -17 × speed = -2.125.
    EXPECT_DOUBLE_EQ(f->camera.C.v, -17 * 0.125);
    // 400 more frames are enough for the glide to end exactly on the targets; Glide never passes a
    // target, so C equals E.
    for (int i = 0; i < 400; ++i) f->Kamera();
    EXPECT_EQ(f->camera.C, f->camera.E);
    EXPECT_EQ(f->camera.T, f->camera.B);
    EXPECT_EQ(f->camera.viewDir, 2);
    EXPECT_EQ(f->camera.rotStep, 0);
    EXPECT_EQ(f->camera.controlDir, 0);
    // Fixed controls keep the control direction while the view turns.
    f->camera.fixedControls = true;
    f->camera.mode = CamFix;
    // Moving the look target turns the view to direction 1 with rotation step 3, while fixed
    // controls keep the control direction at 0.
    f->camera.T = CamVec{0, 500, 0};
    f->camera.B = f->camera.T;
    f->Kamera();
    EXPECT_EQ(f->camera.viewDir, 1);
    EXPECT_EQ(f->camera.rotStep, 3);
    EXPECT_EQ(f->camera.controlDir, 0);
}

TEST(Camera, RoundFollowPlacesTheEyeBehindTheKey) {
    rwtest::TempDir dir;
    auto f = rwtest::MakeForm(dir, 2, 10, 10, false);
    NPC hero;
    hero.px = 80; hero.py = 80; hero.pz = 0;
    hero.ap.setFacing(1);
    f->game.world.events.push_back(hero);
    f->hero.event = 0;
    f->camera.mode = CamRoundFollow;
    f->camera.lastKey = 2;     // right
    f->camera.controlDir = 0;  // A[(2 - 1 - 0) mod 4] = A1 = (ey, ex)
    f->MasterTik = 17;
    f->Kamera();
    EXPECT_FLOAT_EQ(f->camera.roundX, 5);
    EXPECT_FLOAT_EQ(f->camera.roundZ, 0);
    // The eye sits roundX = 5 cells × 16 = 80 units from the hero's px of 80, giving 0.
    EXPECT_DOUBLE_EQ(f->camera.E.x, 80 - 80);
    EXPECT_DOUBLE_EQ(f->camera.E.z, 80 - 8);
    EXPECT_EQ(f->camera.B, (CamVec{-16, 80 + 16, 80 - 8})) << "one cell ahead of a hero facing +x";
}

TEST(Camera, EditorLookPointGlidesToItsOffset) {
    rwtest::TempDir dir;
    auto f = rwtest::MakeForm(dir, 2, 10, 10, false, true);
    f->camera.speed = 0.2;
    f->camera.C = f->camera.E = CamVec{-96, 0, -64};
    f->camera.T = CamVec{-96, 0, -64};
    f->camera.L = CamVec{4, 0, 4};
    // One 20 ms frame at speed 0.2 moves by 20 × 0.2 = 4 units, the step seen in T.v and T.z.
    f->MasterTik = 20;
    f->Kamera();
    EXPECT_DOUBLE_EQ(f->camera.T.v, -92);
    EXPECT_DOUBLE_EQ(f->camera.T.z, -60);
    for (int i = 0; i < 100; ++i) f->Kamera();
    // After enough frames T rests on its final point.
    EXPECT_EQ(f->camera.T, (CamVec{-32, 0, 0}));
}

TEST(Camera, LookAtPutsTheLookPointStraightAhead) {
    const CamVec eye{-96, 10, -64}, look{0, 10, 0};
    const Mat4 m = LookAt(eye, look) * ProjectionMatrix();
    // The look point projects to the screen centre (0, 0 after the divide by w), and a positive w
    // puts it in front of the eye.
    auto c = m.Apply(look.x, look.v, look.z);
    EXPECT_NEAR(c[0] / c[3], 0, 1e-9);
    EXPECT_NEAR(c[1] / c[3], 0, 1e-9);
    EXPECT_GT(c[3], 0);
    // Render y grows downward: a point higher up (smaller y) shows higher on screen.
    auto up = m.Apply(look.x, look.v - 10, look.z);
    EXPECT_GT(up[1] / up[3], 0);
    // Looking south, east (+x) is on the left.
    auto east = m.Apply(look.x + 10, look.v, look.z);
    EXPECT_LT(east[0] / east[3], 0);
    // Depth 0 at the near plane.
    auto near = ProjectionMatrix().Apply(0, 0, 0.1);
    EXPECT_NEAR(near[2] / near[3], 0, 1e-6);
}

namespace {

// A form ready to run frames with no loading: a 2 × 4 × 4 grid, textures marked ready, play mode,
// and one event at (1, 1, 1).
struct Clocked {
    rwtest::TempDir dir;
    ManualClock clock;
    std::unique_ptr<TForm1> form;
    explicit Clocked(bool skipIntro) {
        Platform p;
        p.clock = &clock;
        form = std::make_unique<TForm1>(dir.path(), p);
        form->game.world.grid.resize(2, 4, 4, true);
        form->ready.grid = true;
        form->ready.textures = true;
        form->flags.editorMode = false;
        form->flags.skipIntro = skipIntro;
        NPC e;
        e.x = 1; e.y = 1; e.z = 1;
        form->game.world.events.push_back(e);
    }
    // Runs exactly one frame after advancing the manual clock by ms.
    void Tick(uint32_t ms) { rwtest::RunFrames(*form, clock, 1, {}, ms); }
};

}  // namespace

TEST(MainLoop, MasterTikIsMeasuredAndClamped) {
    Clocked c(true);
    struct Case { int32_t elapsed; int want; };
    // Elapsed times below 17 ms, including the negative one, give 17; above 60 they give 60;
    // anything between is kept.
    for (Case k : {Case{17, 17}, Case{5, 17}, Case{30, 30}, Case{60, 60}, Case{200, 60}, Case{-40, 17}}) {
        c.Tick(uint32_t(k.elapsed));
        EXPECT_EQ(c.form->MasterTik, k.want) << "elapsed " << k.elapsed;
    }
}

TEST(MainLoop, IntroPlaysBeforeAnythingElse) {
    Clocked c(false);
    const IntroState& in = c.form->render->intro;
    int fullAt = 0;
    for (int frame = 1; frame <= 250; ++frame) {
        c.Tick(17);
        // Records the first frame on which the intro picture is fully opaque.
        if (!fullAt && in.alpha == 255) fullAt = frame;
        ASSERT_FALSE(in.done) << "frame " << frame;
        // Nothing of the world runs meanwhile (events are not even listed in their cells).
        ASSERT_TRUE(c.form->game.world.cells.eventLists.empty());
    }
    // 18 × 14 = 252 is still short of 255, so full opacity first comes on frame 19.
    EXPECT_EQ(fullAt, 19) << "0.8 x 17 = 14 alpha steps a frame";
    EXPECT_EQ(in.index, 1);
    c.Tick(17);
    EXPECT_TRUE(in.done) << "the second picture has faded out after 251 frames of 17 ms";
    c.Tick(17);
    // Only on the frame after the intro finishes does the world run and fill the event lists.
    EXPECT_FALSE(c.form->game.world.cells.eventLists.empty());
}

namespace {
// Records each window call in order as a short word, so the test can compare the whole sequence.
struct FakeWindow : IWindow {
    std::vector<std::string> calls;
    void ApplyMode(bool editor) override { calls.push_back(editor ? "editor" : "play"); }
    void SetFullScreen(bool on) override { calls.push_back(on ? "full" : "window"); }
    void SetSurfaceSize(int w, int h) override { calls.push_back(std::to_string(w) + "x" + std::to_string(h)); }
};
}  // namespace

TEST(MainLoop, WindowOperations) {
    rwtest::TempDir dir;
    FakeWindow w;
    Platform p;
    p.window = &w;
    TForm1 f(dir.path(), p);
    f.ToggleFullScreen();
    f.ToggleFullScreen();
    EXPECT_FALSE(f.flags.fullScreen);
    // Each resize in editor mode sets a surface size, 740x500 for the first and 800x600 for the
    // second; after TurnOffMaker(false) applies play mode, a resize makes no call.
    f.FormResize(973 + 100, 573 + 20);
    f.FormResize(973, 573 + 200);
    f.TurnOffMaker(false);
    f.FormResize(2000, 2000);  // play mode: no change
    EXPECT_EQ(w.calls, (std::vector<std::string>{"full", "window", "740x500", "800x600", "play"}));
}

namespace {
// Counts clears and drawn scenes; CanDraw always says yes, so any frame that is skipped was
// skipped by the loop itself.
struct CountingDevice : IRenderDevice {
    int clears = 0, scenes = 0;
    bool CanDraw() override { return true; }
    void Clear() override { ++clears; }
    void SetSheet(int, const Image*) override {}
    void SetPanorama(int, const Image*) override {}
    void DrawScene(const SceneFrame&) override { ++scenes; }
};
}  // namespace

// The editor's window holds a still picture: once the camera rests, frames
// run their steps but draw nothing, until the scene changes or the overlay's
// figures are a second old. The game, and the editor without the hold, draw
// every frame.
TEST(MainLoop, AStillEditorViewIsNotDrawnAgain) {
    struct Run {
        rwtest::TempDir dir;
        ManualClock clock;
        CountingDevice dev;
        std::unique_ptr<TForm1> form;
        Run(bool editor, bool hold) {
            Platform p;
            p.clock = &clock;
            p.device = &dev;
            form = std::make_unique<TForm1>(dir.path(), p);
            form->game.world.grid.resize(2, 6, 6, true);
            form->game.world.grid.at(0, 2, 2).ap = CubeOf(Tile(1, 1));
            // Marking the grid and textures ready and skipping the intro lets frames draw from the
            // first one.
            form->ready.grid = form->ready.textures = form->flags.skipIntro = true;
            form->flags.editorMode = editor;
            form->flags.holdStillFrames = hold;
            form->gamemenu().gameRunning = true;   // as the editor starts
            form->camera.speed = 0.2;             // the editor camera's speed
        }
        int Draws(int frames) {
            // Returns only the scenes drawn during these frames, not the running total.
            const int before = dev.scenes;
            rwtest::RunFrames(*form, clock, frames);
            return dev.scenes - before;
        }
    };
    Run held(true, true);
    EXPECT_GT(held.Draws(60), 20) << "drawn while the camera glides to its first place";
    EXPECT_EQ(held.Draws(15), 0) << "at rest: held";
    // Clears equal scenes, so a held frame skips the clear as well as the draw.
    EXPECT_EQ(held.dev.clears, held.dev.scenes) << "a held frame does not clear the picture either";
    // Moving the eye by one cell (16 units) starts a new glide that is drawn until it rests again.
    held.form->camera.E.x += 16;
    const int glide = held.Draws(15);
    EXPECT_GE(glide, 4) << "the camera glides one cell";
    EXPECT_LE(glide, 12);   // the look point follows the eye
    EXPECT_EQ(held.Draws(10), 0);
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y) {
            // Every cell gets a new light and is marked touched, which must give exactly one new
            // drawing.
            held.form->game.world.grid.at(0, x, y).blockLight = Rgb{40, 0, 0};
            held.form->game.world.grid.touch(0, x, y, true);
        }
    EXPECT_EQ(held.Draws(10), 1) << "a light placed on the blocks";
    EXPECT_EQ(held.Draws(60), 1) << "once a second for the overlay's figures";

    // The editor without the hold, and the game even with the hold flag set, must draw all 80
    // frames.
    for (auto [editor, hold] : {std::pair{true, false}, std::pair{false, true}}) {
        Run every(editor, hold);
        EXPECT_EQ(every.Draws(80), 80) << "editor " << editor << " hold " << hold;
    }
}
