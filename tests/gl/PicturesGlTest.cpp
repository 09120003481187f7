// Script pictures and fade covers drawn through the renderer's own 2D canvas
// over a small world, under xvfb-run: where a turned, a waved and a
// half-transparent picture land, the black that stays see-through, the
// covers, and golden images of the three pictures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>

#include "common/Bytes.h"
#include "common/Text.h"
#include "demomaker/DemoAudio.h"
#include "demomaker/DemoProject.h"
#include "render/gl/GlRenderer.h"
#include "render/gl/HeadlessGl.h"
#include "runtime/Functionform.h"
#include "support/Builders.h"
#include "support/Golden.h"
#include "support/TestSupport.h"
#include "world/MapFile.h"
#include "root/Unit1.h"

using namespace rw;

namespace {

void ExpectGoldenPicture(const Image& got, const std::string& name) {
    EXPECT_TRUE(rwtest::MatchesGolden(got, rwtest::GoldenPath("gl", name)));
}

struct Px {
    int r, g, b;
};
Px At(const Image& img, int x, int y) {
    const uint8_t* p = img.pixel(x, y);
    return Px{p[0], p[1], p[2]};
}

// The picture shown by the tests: 64 x 32 on black (see-through), a black
// rim 2 pixels wide, a yellow stripe along the top, a red body and a blue
// block at the right end.
Image TestPicture() {
    Image c = rwtest::Solid(64, 32, 0, 0, 0);
    for (int y = 2; y < 30; ++y)
        for (int x = 2; x < 62; ++x) {
            if (x > 48) c.set(x, y, 40, 60, 230);
            else if (y < 8) c.set(x, y, 250, 220, 40);
            else c.set(x, y, 200, uint8_t(30 + x), 30);
        }
    return c;
}

// A floor of checked tiles with a few brick cubes, its sky box, and the
// test picture in "picture/".
struct PictureWorld {
    rwtest::TempDir dir;
    std::unique_ptr<HeadlessGl> gl;
    ManualClock clock;
    std::unique_ptr<TForm1> form;

    PictureWorld() {
        gl = HeadlessGl::Create(800, 600);
        if (!gl) return;
        Image chip = rwtest::Solid(64, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool dark = (x / 8 + y / 8) % 2 == 0;
                chip.set(16 + x, y, uint8_t(dark ? 70 : 110), uint8_t(dark ? 120 : 160), uint8_t(dark ? 50 : 70));
                const bool joint = y % 8 == 0 || (x + (y / 8) * 8) % 16 == 0;
                chip.set(32 + x, y, uint8_t(joint ? 90 : 170), uint8_t(joint ? 80 : 70), uint8_t(joint ? 70 : 50));
            }
        EXPECT_TRUE(rwtest::WriteBmp(dir / "chipset/chip.bmp", chip));
        EXPECT_TRUE(rwtest::WriteBmp(dir / "charset/chars.bmp", rwtest::Solid(16, 16)));
        EXPECT_TRUE(rwtest::WriteBmp(dir / "animation/anim.bmp", rwtest::Solid(16, 16)));
        for (int i = 0; i < 6; ++i) {
            const Image p = rwtest::Solid(16, 16, uint8_t(90 + 5 * i), uint8_t(150 + 5 * i), 235);
            EXPECT_TRUE(rwtest::WriteBmp(dir / ("panorama/p" + std::to_string(i) + ".bmp"), p));
        }
        EXPECT_TRUE(rwtest::WriteBmp(dir / "picture/test.bmp", TestPicture()));

        WorldGrid g = rwtest::Grid(2, 12, 12);
        auto cube = [](int tx) {
            Appearance a;
            a.shape = ShapeCube;
            for (auto& s : a.sides) s = TileRect{uint16_t(tx), 0, uint16_t(tx), 0};
            return a;
        };
        rwtest::Floor(g, cube(1));
        for (auto [x, y] : {std::pair{3, 4}, {4, 4}, {8, 6}, {5, 9}}) g.at(1, x, y).ap = cube(2);
        MapSettings s = rwtest::Sheets("chip.bmp", "chars.bmp", "anim.bmp");
        for (int i = 0; i < 6; ++i) s.panorama[i].set("p" + std::to_string(i) + ".bmp");
        EXPECT_TRUE(rwtest::WriteMap(dir / "maps/pictures.map", g, s, {}));

        Platform p;
        gl->Attach(p);
        p.clock = &clock;
        form = std::make_unique<TForm1>(dir.path(), p);
        form->DXDraw1InitializeSurface();
        form->maps.toLoad = {"maps/", "pictures.map"};
        EXPECT_TRUE(form->LoadMap());
        form->flags.editorMode = false;
        form->MasterTik = 17;
    }
    Tfunctions& fn() { return form->functions(); }

    // One frame: the world from a fixed eye, then the pictures and covers
    // of the frame's steps, as the main loop draws them.
    Image Frame() {
        form->camera.C = form->camera.E = CamVec{-70, 96, 250};
        form->camera.T = form->camera.B = CamVec{-10, 96, 80};
        form->Kamera();
        gl->renderer().Clear();
        form->DrawWorld();
        form->DrawPictures();
        form->DrawCovers();
        form->platform.canvas->Present();
        return gl->renderer().ReadFrame();
    }
};

bool Red(Px p) { return p.r > 150 && p.g < 130 && p.b < 90; }
bool Blue(Px p) { return p.b > 180 && p.r < 90; }

}  // namespace

TEST(GlPictures, HalfTransparentPictureBlendsWithTheWorldAndBlackStaysSeeThrough) {
    PictureWorld w;
    if (!w.gl) GTEST_SKIP() << "no GL context";
    const Image world = w.Frame();
    w.fn().ShowPicture(1, "test.bmp", 300, 250, 192, 96, 128, 0, false);
    const Image img = w.Frame();
    // Body pixel (20, 20) of the picture, three times enlarged.
    const int bx = 300 + 61, by = 250 + 61;
    const Px a = At(img, bx, by), under = At(world, bx, by);
    EXPECT_NEAR(a.r, (200 * 128 + under.r * 127) / 255, 4);
    EXPECT_NEAR(a.g, (50 * 128 + under.g * 127) / 255, 4);
    EXPECT_NEAR(a.b, (30 * 128 + under.b * 127) / 255, 4);
    // The black rim shows the world unchanged.
    for (auto [x, y] : {std::pair{301, 251}, {300 + 190, 250 + 94}, {300 + 100, 251}}) {
        const Px p = At(img, x, y), q = At(world, x, y);
        EXPECT_NEAR(p.r, q.r, 2) << x << "," << y;
        EXPECT_NEAR(p.g, q.g, 2) << x << "," << y;
        EXPECT_NEAR(p.b, q.b, 2) << x << "," << y;
    }
    ExpectGoldenPicture(img, "pictures_half_transparent_world.png");

    // Fully opaque: the picture's own colours.
    w.fn().ShowPicture(1, "test.bmp", 300, 250, 192, 96, 255, 0, false);
    const Px full = At(w.Frame(), bx, by);
    EXPECT_NEAR(full.r, 200, 2);
    EXPECT_NEAR(full.g, 50, 2);
    EXPECT_NEAR(full.b, 30, 2);
}

TEST(GlPictures, TurnedPictureTurnsClockwiseAboutItsMiddle) {
    PictureWorld w;
    if (!w.gl) GTEST_SKIP() << "no GL context";
    w.fn().ShowPicture(1, "test.bmp", 400, 300, 192, 96, 255, 30, false);
    const Image img = w.Frame();
    // The blue block's middle lies 72 pixels right of the picture's middle;
    // turned by 30 degrees clockwise about the middle placed at (400, 300).
    const double t = 30 * std::numbers::pi / 180;
    const int ex = int(std::lround(400 + 72 * std::cos(t))), ey = int(std::lround(300 + 72 * std::sin(t)));
    EXPECT_TRUE(Blue(At(img, ex, ey))) << ex << "," << ey;
    // The unturned picture's upper right corner is left to the world.
    EXPECT_FALSE(Blue(At(img, 480, 262)));
    EXPECT_TRUE(Red(At(img, 400, 300)));
    ExpectGoldenPicture(img, "pictures_rotated_world.png");
}

TEST(GlPictures, WavedPictureShiftsEachRowByTheWave) {
    PictureWorld w;
    if (!w.gl) GTEST_SKIP() << "no GL context";
    w.fn().ShowPicture(1, "test.bmp", 300, 250, 192, 96, 255, 0, true);
    w.fn().wavePhase = 20 - 17 * 0.255f;   // phase 20 in the drawn frame
    const Image img = w.Frame();
    ASSERT_NEAR(w.fn().wavePhase, 20.0f, 0.001f);
    // The red body starts 6 pixels into the picture (its rim is 2 pixels,
    // enlarged three times); each row is shifted by 6 sin(2 pi (r + 20) / 120).
    for (int r : {24, 35, 50, 64, 80, 89}) {
        const int shift = int(std::lround(6 * std::sin(2 * std::numbers::pi * (r + 20) / 120.0)));
        int edge = -1;
        for (int x = 280; x < 340 && edge < 0; ++x)
            if (Red(At(img, x, 250 + r))) edge = x;
        EXPECT_EQ(edge, 300 + 6 + shift) << "row " << r;
    }
    ExpectGoldenPicture(img, "pictures_waved_world.png");
}

TEST(GlPictures, CoversDarkenAndBrightenTheWholeFrame) {
    PictureWorld w;
    if (!w.gl) GTEST_SKIP() << "no GL context";
    const Image world = w.Frame();
    w.fn().ShowPicture(1, "test.bmp", 300, 250, 192, 96, 255, 0, false);
    w.fn().fadeCover = true;
    w.fn().fadeLevel = 102;          // 40 % black
    w.fn().flashLevel = 51;          // fading white, 20 %
    const Image img = w.Frame();
    for (auto [x, y] : {std::pair{5, 5}, {400, 150}, {700, 550}}) {
        const Px p = At(img, x, y), q = At(world, x, y);
        const double dark = q.r * 153 / 255.0;
        EXPECT_NEAR(p.r, (dark * 204 + 255 * 51) / 255, 4) << x << "," << y;
    }
    // Over the picture too: the covers lie on top.
    const Px pic = At(img, 361, 311);
    EXPECT_NEAR(pic.r, (200 * 153 / 255.0 * 204 + 255 * 51) / 255, 4);
}

TEST(GlPictures, ToneDimsTheWorldButNotThePictures) {
    PictureWorld w;
    if (!w.gl) GTEST_SKIP() << "no GL context";
    w.fn().ShowPicture(1, "test.bmp", 300, 250, 192, 96, 255, 0, false);
    const Image before = w.Frame();
    w.form->game.tone.SetTone(50, 100, 25, 60);
    for (int i = 0; i < 7; ++i) w.form->ToneFrame();
    ASSERT_EQ(w.form->game.lightPercent, (std::array<int, 3>{50, 100, 25}));
    const Image after = w.Frame();
    for (auto [x, y] : {std::pair{100, 450}, {700, 400}}) {   // floor
        const Px a = At(before, x, y), b = At(after, x, y);
        EXPECT_NEAR(b.r, a.r / 2, 3) << x << "," << y;
        EXPECT_NEAR(b.g, a.g, 3) << x << "," << y;
        EXPECT_NEAR(b.b, a.b / 4, 3) << x << "," << y;
    }
    const Px pic = At(after, 361, 311);
    EXPECT_NEAR(pic.r, 200, 2);
    EXPECT_NEAR(pic.b, 30, 2);
}

// Makes `event` the only event of the project's title map.
::testing::AssertionResult OnlyEventOfTitleMap(const std::string& project, const NPC& event) {
    std::vector<uint8_t> bytes;
    std::string err;
    if (!ReadFileBytes(project + "/maps/titlescreen.map", bytes)) return ::testing::AssertionFailure() << "no title map";
    MapData map;
    if (!ParseMap(bytes, map).ok) return ::testing::AssertionFailure() << "the title map does not read";
    map.events.assign(1, event);
    if (!BuildMap(map.grid, map.settings, map.events, bytes)) return ::testing::AssertionFailure() << "cannot build";
    if (!WriteFileAtomic(project + "/maps/titlescreen.map", bytes, &err)) return ::testing::AssertionFailure() << err;
    return ::testing::AssertionSuccess();
}

// The program itself run headless on `project` for `frames` frames, the last
// one kept as a screenshot in `shot`.
struct HeadlessRun {
    std::string cmd;
    int status = -1;
    std::string state;   // the state dump
};
HeadlessRun RunHeadlessGame(const rwtest::TempDir& dir, const std::string& project, int frames,
                            const std::string& shot) {
    const std::string state = dir / "state.json", log = dir / "log.txt";
    HeadlessRun r;
    r.cmd = std::string(RW3D_BIN_DIR) + "/realmwright3d --project " + project + " --headless --skip-intro --frames " +
            std::to_string(frames) + " --screenshot " + std::to_string(frames - 1) + ":" + shot + " --dump-state " +
            state + " 2>" + log;
    r.status = std::system(r.cmd.c_str());
    std::ifstream in(state);
    std::stringstream ss;
    ss << in.rdbuf();
    r.state = ss.str();
    return r;
}

TEST(GlPictures, HeadlessGameShowsPicturesToneAndSkyAndPlaysMusic) {
    // The program itself, headless: a script on the demo's title valley
    // plays music and a sound, shows the logo fading in and a waving
    // cloud, turns the tone to dusk and changes the sky.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs xvfb-run";
    rwtest::TempDir dir;
    const std::string project = dir / "demo";
    std::string err, note;
    ASSERT_TRUE(MakeDemoProject(project, err)) << err;
    ASSERT_TRUE(MakeDemoMusic(project, note, err)) << err;
    if (!note.empty()) {   // no lame: a WAV under the MP3's name plays as well
        ASSERT_TRUE(demo::WriteWav(project + "/music/village.mp3", demo::MakeChime(), err)) << err;
    }
    const NPC show = rwtest::NewEvent("show").Trigger(TriggerAutostart).Page(
        "play_music[village.mp3, 80];\n"
        "play_sound[chime.wav, 100];\n"
        "show_picture[1] title_logo.bmp, 240, 40, 0, 0, none, 0, 0;\n"
        "move_picture[1] 240, 60, 500, 255;\n"
        "show_picture[2] cloud.bmp, 560, 150, 192, 96, wave, 220, 0;\n"
        "screen_tone[75, 60, 50, 10];\n"
        "panorama[dusk_ground.bmp,dusk_top.bmp,dusk_south.bmp,dusk_east.bmp,dusk_north.bmp,dusk_west.bmp];\n"
        "wait x100000;");
    ASSERT_TRUE(OnlyEventOfTitleMap(project, show));

    const std::string shot = dir / "shot.png";
    const HeadlessRun run = RunHeadlessGame(dir, project, 80, shot);
    ASSERT_EQ(run.status, 0) << run.cmd;
    const std::string& json = run.state;
    for (const char* want : {"\"music\":{\"file\":\"village.mp3\",\"volume\":80", "\"tone\":[75,60,50]",
                             "{\"n\":1,\"file\":\"title_logo.bmp\",\"x\":240,\"y\":60,\"opacity\":255",
                             "{\"n\":2,\"file\":\"cloud.bmp\"", "\"script_errors\":[]"})
        EXPECT_NE(json.find(want), std::string::npos) << want << "\n" << json;
    Image img;
    ASSERT_TRUE(LoadImageFile(shot, img));
    // The logo's gold frame and the cloud's white are on the screen.
    EXPECT_NEAR(At(img, 240 + 160, 60 + 1).r, 214, 6);
    EXPECT_GT(At(img, 560 + 96, 150 + 60).b, 200);
}

TEST(GlPictures, APictureWithAnAccentedNameInOtherCaseShows) {
    // The script names the picture in Windows-1250 and other letter case; on
    // disk it has a UTF-8 name.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs xvfb-run";
    rwtest::TempDir dir;
    const std::string project = dir / "demo";
    std::string err;
    ASSERT_TRUE(MakeDemoProject(project, err)) << err;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(project + "/picture/title_logo.bmp", bytes));
    ASSERT_TRUE(WriteFileAtomic(project + "/picture/Tükör Kép.bmp", bytes));
    ASSERT_EQ(std::remove((project + "/picture/title_logo.bmp").c_str()), 0);
    const NPC show = rwtest::NewEvent("show").Trigger(TriggerAutostart).Page(
        "show_picture[1] TÜKÖR kép.BMP, 240, 40, 0, 0, none, 255, 0;\nwait x100000;");
    ASSERT_TRUE(OnlyEventOfTitleMap(project, show));

    const std::string shot = dir / "shot.png";
    const HeadlessRun run = RunHeadlessGame(dir, project, 20, shot);
    ASSERT_EQ(run.status, 0) << run.cmd;
    const std::string& json = run.state;
    EXPECT_NE(json.find("{\"n\":1,\"file\":\"TÜKÖR kép.BMP\",\"x\":240,\"y\":40,\"opacity\":255"), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"script_errors\":[]"), std::string::npos) << json;
    Image img;
    ASSERT_TRUE(LoadImageFile(shot, img));
    EXPECT_NEAR(At(img, 240 + 160, 40 + 1).r, 214, 6);   // the logo's gold frame
}
