// Pictures and covers handed to the surface's 2D canvas: what the canvas is
// asked to load and draw, seen through a recording canvas; and the title
// screen's frames, which fade the black cover and run the music.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "media/bgmusic.h"
#include "platform/Audio.h"
#include "runtime/Functionform.h"
#include "runtime/gmenu.h"
#include "support/Builders.h"
#include "support/Game.h"
#include "support/TestSupport.h"
#include "root/Unit1.h"

namespace rw {
namespace {

// Keeps what it is asked; pictures it "loads" are 64 x 32 unless the file
// name says "broken".
struct RecordingCanvas : ICanvas {
    struct Draw {
        int picture;
        RectI src;
        RectF dst;
        double opacity, degrees;
    };
    std::vector<std::string> loads;
    std::vector<Draw> draws;
    std::vector<std::pair<RectI, Color32>> fills;

    int LoadPicture(const std::string& path, ColorKey key) override {
        loads.push_back(path);
        EXPECT_EQ(key, ColorKey::Black);
        return path.find("broken") == std::string::npos ? int(loads.size()) : 0;
    }
    int CreatePicture(const Image&) override { return 0; }
    void FreePicture(int) override {}
    bool PictureSize(int p, int& w, int& h) override {
        w = 64;
        h = 32;
        return p > 0;
    }
    void DrawPicture(int p, RectI src, RectF dst, double opacity, double degrees, bool) override {
        draws.push_back({p, src, dst, opacity, degrees});
    }
    void FillRect(RectI r, Color32 c) override { fills.emplace_back(r, c); }
    void FrameRect(RectI, Color32) override {}
    void DrawText(int, int, const std::string&, const FontStyle&) override {}
    int TextWidth(const std::string&, const FontStyle&) override { return 0; }
    int TextHeight(const FontStyle&) override { return 0; }
    int TakeSnapshot() override { return 0; }
    int Width() override { return 800; }
    int Height() override { return 600; }
    void Release() override {}
    void Present() override {}
};

class CanvasPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "picture");
        std::filesystem::create_directories(dir / "music");
        for (const char* f : {"picture/a.bmp", "picture/b.bmp", "picture/broken.bmp"})
            ASSERT_TRUE(rwtest::WriteBmp(dir / f, rwtest::Solid(64, 32, 90, 90, 90)));
        std::ofstream(dir / "music/titlescreen.mp3") << "stand-in";
        Platform p;
        p.canvas = &canvas;
        p.clock = &clock;
        p.audio = &audio;
        form = std::make_unique<TForm1>(dir.path(), p);
        form->MasterTik = 17;
        form->flags.skipIntro = true;
    }
    Tfunctions& fn() { return form->functions(); }
    void Tick(int n = 1) { rwtest::RunFrames(*form, clock, n); }

    rwtest::TempDir dir;
    RecordingCanvas canvas;
    ManualClock clock;
    RecordingAudio audio;
    std::unique_ptr<TForm1> form;
};

TEST_F(CanvasPicturesTest, EachFileIsAskedForOnceAndDrawnAsThePictureSays) {
    fn().ShowPicture(1, "a.bmp", 10, 20, 0, 0, 255, 0, false);
    fn().ShowPicture(2, "b.bmp", 100, 200, 128, 64, 128, 0, false);
    fn().ShowPicture(3, "a.bmp", 400, 300, 64, 32, 255, 90, false);
    fn().ShowPicture(4, "broken.bmp", 0, 0, 0, 0, 255, 0, false);
    for (int i = 0; i < 3; ++i) {
        canvas.draws.clear();
        fn().DrawPictures();
    }
    // Each slot asks for its file once, however many frames are drawn (the
    // canvas itself keeps a file two slots share once).
    EXPECT_EQ(canvas.loads.size(), 4u);
    ASSERT_EQ(canvas.draws.size(), 3u);
    const auto& d1 = canvas.draws[0];
    EXPECT_EQ(d1.dst.x, 10);
    EXPECT_EQ(d1.dst.w, 64);              // below 1: the picture's own size
    EXPECT_EQ(d1.opacity, 1.0);
    const auto& d2 = canvas.draws[1];
    EXPECT_EQ(d2.dst.w, 128);
    EXPECT_NEAR(d2.opacity, 128 / 255.0, 1e-9);
    // Turned about its middle, which stands at (400, 300).
    const auto& d3 = canvas.draws[2];
    EXPECT_EQ(d3.degrees, 90);
    EXPECT_EQ(d3.dst.x + d3.dst.w / 2, 400);
    EXPECT_EQ(d3.dst.y + d3.dst.h / 2, 300);

    // Another file in a slot is asked for; the same file again is not.
    fn().ShowPicture(1, "b.bmp", 10, 20, 0, 0, 255, 0, false);
    fn().ShowPicture(2, "b.bmp", 10, 20, 0, 0, 255, 0, false);
    fn().DrawPictures();
    EXPECT_EQ(canvas.loads.size(), 5u);
}

TEST_F(CanvasPicturesTest, AWaveDrawsOnlyTheRowsOnTheSurface) {
    // Enormous sizes from a script must not cost a drawing per row.
    fn().ShowPicture(1, "a.bmp", -1000000, -1000000, 100000000, 100000000, 255, 0, true);
    fn().DrawPictures();
    EXPECT_LE(canvas.draws.size(), 600u);
    EXPECT_GT(canvas.draws.size(), 0u);
    // At its own height neighbouring rows with one shift share a drawing;
    // together they cover every row once.
    canvas.draws.clear();
    fn().ShowPicture(1, "a.bmp", 50, 60, 0, 0, 255, 0, true);
    fn().DrawPictures();
    EXPECT_LT(canvas.draws.size(), 32u);
    int rows = 0;
    for (const auto& d : canvas.draws) {
        EXPECT_EQ(d.src.y, int(d.dst.y) - 60);
        EXPECT_EQ(d.src.h, int(d.dst.h));
        rows += d.src.h;
    }
    EXPECT_EQ(rows, 32);
}

TEST_F(CanvasPicturesTest, TitleScreenComesOutOfBlackWhileItsMusicFadesIn) {
    // What going to the title does to the covers and the music, then the
    // title screen's frames.
    form->gamemenu().gameRunning = false;
    fn().TitleFadeIn();
    form->bgzene().PlayTitleMusic();
    form->game.tone.SetTone(0, 0, 0, 60);
    Tick();
    ASSERT_EQ(canvas.fills.size(), 1u);
    EXPECT_EQ(canvas.fills[0].second, (Color32{0, 0, 0, 255}));
    EXPECT_EQ(canvas.fills[0].first.w, 800);
    Tick(57);
    EXPECT_GT(fn().fadeLevel, 0.0f);
    Tick();
    EXPECT_EQ(fn().fadeLevel, 0.0f);
    canvas.fills.clear();
    Tick();
    EXPECT_TRUE(canvas.fills.empty());
    // The title music came up from silence to full volume in the same second.
    const RecordingAudio::Player* p = audio.FindPlayer(form->playContext().ContentPath("music/", TBgzene::kTitleMusic));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->volume, 1000);
    EXPECT_EQ(form->bgzene().currentName, "titlescreen.mp3");
    // The tone waits for the game.
    EXPECT_EQ(form->game.lightPercent, (std::array<int, 3>{100, 100, 100}));
}

}  // namespace
}  // namespace rw
