// Script pictures and fade covers: glide, opacity, rotation, wave, the
// covers, the saved-game records, and golden images of the drawing.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "runtime/Functionform.h"
#include "runtime/SoftPictureCanvas.h"
#include "support/Golden.h"
#include "support/TestSupport.h"
#include "root/Unit1.h"

namespace rw {
namespace {

// Keeps the drawing calls of one frame.
struct RecordingCanvas : IPictureCanvas {
    // One kind for each overridden drawing call.
    enum Kind { Stretched, Rotated, Waved, Cover };
    // The fields are filled from the arguments of one call; fields the call has no argument for
    // stay zero.
    struct Op {
        Kind kind;
        std::string path;
        int x = 0, y = 0, w = 0, h = 0, opacity = 0;
        bool blend = false;
        double anchorX = 0, anchorY = 0;
        int angle = 0, amplitude = 0, waveLength = 0, phase = 0;
        uint32_t rgb = 0;
    };
    std::vector<Op> ops;
    // Counts RestorePictures calls; the file test expects one after the first picture loads.
    int restores = 0;

    void RestorePictures() override { ++restores; }
    void DrawStretched(const PictureImage& img, int x, int y, int w, int h, int opacity, bool blend) override {
        ops.push_back({Stretched, img.path, x, y, w, h, opacity, blend});
    }
    void DrawRotated(const PictureImage& img, int x, int y, int w, int h, double ax, double ay, int angle,
                     int opacity) override {
        // The braced initializer fills kind through opacity; blend keeps its default of false.
        Op op{Rotated, img.path, x, y, w, h, opacity};
        op.anchorX = ax, op.anchorY = ay, op.angle = angle;
        ops.push_back(op);
    }
    void DrawWaved(const PictureImage& img, int x, int y, int w, int h, int amplitude, int waveLength, int phase,
                   int opacity) override {
        Op op{Waved, img.path, x, y, w, h, opacity};
        op.amplitude = amplitude, op.waveLength = waveLength, op.phase = phase;
        ops.push_back(op);
    }
    void DrawCover(uint32_t rgb, int x0, int y0, int x1, int y1, int opacity) override {
        // The corners are stored as position and size, so a full cover reads as w 800, h 600.
        Op op{Cover, "", x0, y0, x1 - x0, y1 - y0, opacity};
        op.rgb = rgb;
        ops.push_back(op);
    }
};

// A 64 x 32 picture on a black (transparent) ground: a red body, a yellow
// stripe along the top and a blue block at the right end, so turns and
// waves show.
Image TestPicture() {
    // Every pixel is opaque in alpha. The 2-pixel border stays black; x above 48 is the blue
    // block, y below 8 the yellow stripe, and the rest red with green rising by x.
    Image img(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[3] = 255;
            if (x < 2 || y < 2 || x > 61 || y > 29) continue;
            if (x > 48) { p[0] = 40; p[1] = 60; p[2] = 230; }
            else if (y < 8) { p[0] = 250; p[1] = 220; p[2] = 40; }
            else { p[0] = 200; p[1] = 30 + x; p[2] = 30; }
        }
    return img;
}

// Each test gets a temp folder with logo.bmp and other.bmp under picture/ and outside.bmp at the
// root (for the escape check), a TForm1 over that folder, and the recording canvas in place of the
// real one.
class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "picture");
        Image img = TestPicture();
        ASSERT_TRUE(WriteBmpFile(dir / "picture/logo.bmp", img));
        ASSERT_TRUE(WriteBmpFile(dir / "picture/other.bmp", img));
        ASSERT_TRUE(WriteBmpFile(dir / "outside.bmp", img));
        form = std::make_unique<TForm1>(dir.path());
        // The glide, fade and wave rates scale with this 17: motion 1000 moves 17 pixels per frame
        // and the wave phase grows by 17 × 0.255 per frame.
        form->MasterTik = 17;
        fn().pictureCanvas = &canvas;
    }
    Tfunctions& fn() { return form->functions(); }
    PictureRecord& pic(int n) { return fn().pictures[size_t(n)]; }
    // Pictures are drawn before covers, so cover operations always follow picture operations in
    // `ops`.
    void Frame() {
        canvas.ops.clear();
        fn().DrawPictures();
        fn().DrawCovers();
    }

    rwtest::TempDir dir;
    std::unique_ptr<TForm1> form;
    RecordingCanvas canvas;
};

TEST_F(PicturesTest, MotionThousandGlides17PixelsPerFrameAndStopsOnTarget) {
    fn().ShowPicture(1, "logo.bmp", 0, 0, 0, 0, 255, 0, false);
    EXPECT_EQ(pic(1).motion, 255);
    // Each axis moves 17 pixels per frame on its own and clamps at its target: y goes 17, 34, then
    // 51 is past 40, so it stops at 40. x reaches 100 on the sixth frame.
    fn().MovePicture(1, 100, 40, 1000, 255);
    const float xs[] = {17, 34, 51, 68, 85, 100, 100};
    const float ys[] = {17, 34, 40, 40, 40, 40, 40};
    for (int f = 0; f < 7; ++f) {
        Frame();
        EXPECT_EQ(pic(1).x, xs[f]) << "frame " << f;
        EXPECT_EQ(pic(1).y, ys[f]) << "frame " << f;
        ASSERT_EQ(canvas.ops.size(), 1u);
        // The drawn x is the float position truncated to an int.
        EXPECT_EQ(canvas.ops[0].x, int(xs[f]));
        EXPECT_EQ(canvas.ops[0].w, 64);        // width 0: the picture's own size
        EXPECT_EQ(canvas.ops[0].h, 32);
        EXPECT_FALSE(canvas.ops[0].blend);     // fully opaque
    }
}

TEST_F(PicturesTest, PictureShownTransparentFadesInWhenMoved) {
    // A picture shown at opacity 0 draws nothing.
    fn().ShowPicture(3, "logo.bmp", 10, 10, 0, 0, 0, 0, false);
    Frame();
    EXPECT_TRUE(canvas.ops.empty());
    fn().MovePicture(3, 10, 10, 255, 255);       // 4.335 opacity per frame
    Frame();
    ASSERT_EQ(canvas.ops.size(), 1u);
    EXPECT_TRUE(canvas.ops[0].blend);
    // 4.335 is truncated to 4, and below 255 the picture is drawn blended.
    EXPECT_EQ(canvas.ops[0].opacity, 4);
    // Together with the frame above, that makes 58 frames, or 251.43: not yet full. The 59th frame
    // passes 255 and clamps to it, which turns blending off.
    for (int f = 2; f < 59; ++f) Frame();
    EXPECT_LT(pic(3).opacity, 255.0f);
    Frame();
    EXPECT_EQ(pic(3).opacity, 255.0f);
    EXPECT_FALSE(canvas.ops[0].blend);
    // The target is the start position, so only the opacity changed.
    EXPECT_EQ(pic(3).x, 10.0f);
}

TEST_F(PicturesTest, RotationIsBroughtIntoARangeOfOneTurn) {
    // Rotation is reduced into 0..359 for any int32, including the extremes: INT_MIN leaves -128,
    // which becomes 232. The third argument is stored as the target opacity.
    const std::pair<int32_t, int32_t> cases[] = {{-90, 270}, {450, 90}, {360, 0}, {359, 359},
                                                 {-720, 0},  {INT_MIN, 232}, {INT_MAX, 127}};
    for (auto [angle, expected] : cases) {
        fn().RotatePic(2, angle, 99);
        EXPECT_EQ(pic(2).rotation, expected) << angle;
        EXPECT_EQ(pic(2).targetOpacity, 99);
    }
}

TEST_F(PicturesTest, MotionValueIsBoundedAndNumbersMapIntoTheTable) {
    // Motion is clamped to 1..1600.
    const std::pair<int32_t, int32_t> motions[] = {{5000, 1600}, {0, 1}, {-5, 1}, {700, 700}};
    for (auto [given, kept] : motions) {
        fn().MovePicture(1, 0, 0, given, 0);
        EXPECT_EQ(pic(1).motion, kept) << given;
    }
    // Numbers 1 to 80 index as given, 81 up to 2147483646 go to 80, and 0, negatives and
    // 2147483647 go to 1.
    const std::pair<int32_t, int> numbers[] = {{1, 1},   {80, 80},         {81, 80},        {2147483646, 80},
                                               {0, 1},   {-5, 1},          {INT_MIN, 1},    {2147483647, 1}};
    for (auto [n, index] : numbers) EXPECT_EQ(PictureNumber(n), index) << n;
}

TEST_F(PicturesTest, DrawingFollowsRotationWaveAndOpacity) {
    struct Case {
        int rotation; bool wave; int opacity; int width;
        RecordingCanvas::Kind kind; bool blend; int storedRotation;
    };
    // ShowPicture stores 390 as 30, and that rotation is drawn rotated even with the wave on. -30
    // is stored as given and drawn stretched. Wave with no rotation is drawn waved. Opacity 128 is
    // drawn blended, and width 200 overrides the picture's own 64.
    const Case cases[] = {
        {30, false, 255, 0, RecordingCanvas::Rotated, false, 30},
        {390, true, 255, 0, RecordingCanvas::Rotated, false, 30},
        {-30, false, 255, 0, RecordingCanvas::Stretched, false, -30},
        {0, true, 255, 0, RecordingCanvas::Waved, false, 0},
        {0, false, 128, 0, RecordingCanvas::Stretched, true, 0},
        {0, false, 255, 200, RecordingCanvas::Stretched, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " wave " << c.wave);
        fn().ShowPicture(5, "logo.bmp", 100, 50, c.width, 0, c.opacity, c.rotation, c.wave);
        Frame();
        ASSERT_EQ(canvas.ops.size(), 1u);
        const auto& op = canvas.ops[0];
        EXPECT_EQ(op.kind, c.kind);
        // The drawn path is resolved under picture/ by the play context.
        EXPECT_EQ(op.path, form->playContext().ContentPath("picture/", "logo.bmp"));
        EXPECT_EQ(op.x, 100);
        EXPECT_EQ(op.y, 50);
        EXPECT_EQ(op.w, c.width ? c.width : 64);
        EXPECT_EQ(op.opacity, c.opacity);
        EXPECT_EQ(pic(5).rotation, c.storedRotation);
        if (c.kind == RecordingCanvas::Stretched) { EXPECT_EQ(op.blend, c.blend); }
        if (c.kind == RecordingCanvas::Rotated) {
            // The turn is drawn about the picture's centre.
            EXPECT_EQ(op.angle, 30);
            EXPECT_EQ(op.anchorX, 0.5);
            EXPECT_EQ(op.anchorY, 0.5);
        }
        if (c.kind == RecordingCanvas::Waved) {
            EXPECT_EQ(op.amplitude, 6);
            EXPECT_EQ(op.waveLength, 120);
            // The phase passed to the canvas is the current phase rounded to the nearest int.
            EXPECT_EQ(op.phase, int(std::nearbyint(fn().wavePhase)));
        }
    }
}

TEST_F(PicturesTest, WavePhaseRunsAndWrapsAt240) {
    // Each DrawPictures call adds 4.335 to the phase, so 120 calls total 520.2, which wraps past
    // 240 twice and ends at 40.2.
    float last = 0;
    bool wrapped = false;
    for (int f = 0; f < 120; ++f) {
        fn().DrawPictures();
        EXPECT_GE(fn().wavePhase, 0.0f);
        EXPECT_LT(fn().wavePhase, 240.0f);
        if (fn().wavePhase < last) wrapped = true;
        last = fn().wavePhase;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_NEAR(fn().wavePhase, std::fmod(120 * 17 * 0.255, 240.0), 0.01);
}

TEST_F(PicturesTest, FilesLoadOnceAndMissingOrEscapingNamesHideThePicture) {
    // Showing a picture loads its file and sets picturesChanged; the next frame calls
    // RestorePictures once and clears the flag.
    fn().ShowPicture(1, "logo.bmp", 0, 0, 0, 0, 255, 0, false);
    uint32_t v = fn().images[1].version;
    EXPECT_TRUE(fn().picturesChanged);
    Frame();
    EXPECT_EQ(canvas.restores, 1);
    EXPECT_FALSE(fn().picturesChanged);

    fn().ShowPicture(1, "logo.bmp", 5, 5, 0, 0, 255, 0, false);
    // The same name keeps the loaded image; a new name loads again and bumps the version by one.
    EXPECT_EQ(fn().images[1].version, v);        // same file: not loaded again
    fn().ShowPicture(1, "other.bmp", 5, 5, 0, 0, 255, 0, false);
    EXPECT_EQ(fn().images[1].version, v + 1);
    EXPECT_EQ(pic(1).name.str(), "other.bmp");

    // A missing file, a name that climbs out of picture/, an empty name and a folder name each
    // clear the picture. logo.bmp is shown first each time, so each bad name replaces a loaded
    // picture.
    for (const char* bad : {"missing.bmp", "../outside.bmp", "", "picture"}) {
        fn().ShowPicture(1, "logo.bmp", 0, 0, 0, 0, 255, 0, false);
        fn().ShowPicture(1, bad, 0, 0, 0, 0, 255, 0, false);
        EXPECT_EQ(pic(1).name.str(), "") << bad;
        Frame();
        EXPECT_TRUE(canvas.ops.empty()) << bad;
    }
}

TEST_F(PicturesTest, CoversBuildUpAndFadeAwayInAboutOneSecond) {
    // The cover rises by the same 4.335 per frame as a fade-in, so it reaches 255 on the 59th
    // frame and is drawn as a black full-screen rectangle.
    fn().fadeCover = true;
    int frames = 0;
    while (fn().fadeLevel < 255 && frames < 100) { Frame(); ++frames; }
    EXPECT_EQ(frames, 59);
    Frame();
    ASSERT_EQ(canvas.ops.size(), 1u);
    EXPECT_EQ(canvas.ops[0].opacity, 255);
    EXPECT_EQ(canvas.ops[0].rgb, 0x000000u);
    EXPECT_EQ(canvas.ops[0].w, 800);
    EXPECT_EQ(canvas.ops[0].h, 600);

    // Flash on top of the black cover, drawn after it.
    fn().flashCover = true;
    Frame();
    ASSERT_EQ(canvas.ops.size(), 2u);
    EXPECT_EQ(canvas.ops[1].rgb, 0xFFFFFFu);
    // The flash is drawn at opacity 0 in the frame it is switched on.
    EXPECT_EQ(canvas.ops[1].opacity, 0);

    fn().fadeCover = false;
    fn().flashCover = false;
    // With both covers off they fall back: 58 frames leave fadeLevel above 0, the 59th brings it
    // and flashLevel to 0, and after that no cover is drawn.
    for (int f = 0; f < 58; ++f) Frame();
    EXPECT_GT(fn().fadeLevel, 0.0f);
    Frame();
    EXPECT_EQ(fn().fadeLevel, 0.0f);
    EXPECT_EQ(fn().flashLevel, 0.0f);
    Frame();
    EXPECT_TRUE(canvas.ops.empty());
}

TEST_F(PicturesTest, TitleComesOutOfBlackInAboutOneSecond) {
    fn().fadeCover = true;
    fn().flashCover = true;
    // TitleFadeIn switches both covers off and starts from full black, so the first frame draws
    // the cover at 255.
    fn().TitleFadeIn();
    EXPECT_FALSE(fn().fadeCover);
    EXPECT_FALSE(fn().flashCover);
    Frame();
    ASSERT_EQ(canvas.ops.size(), 1u);
    EXPECT_EQ(canvas.ops[0].opacity, 255);
    int frames = 1;
    while (fn().fadeLevel > 0 && frames < 100) { Frame(); ++frames; }
    EXPECT_EQ(frames, 59);   // 59 x 17 ms
}

TEST_F(PicturesTest, SavedRecordsKeepTheirByteLayoutAndReloadTheirFiles) {
    // Position (12, -7), size 300 × 150, opacity 200, rotation 45 and wave on; MovePicture then
    // sets target (400, 500), motion 900 and 33.
    fn().ShowPicture(1, "logo.bmp", 12, -7, 300, 150, 200, 45, true);
    fn().MovePicture(1, 400, 500, 900, 33);
    fn().ShowPicture(80, "other.bmp", 1, 2, 0, 0, 255, 0, false);
    ByteWriter w;
    fn().WritePictures(w);
    const auto& b = w.buffer();
    // The buffer has 80 fixed slots of 196 bytes, written whether or not a picture is shown.
    ASSERT_EQ(b.size(), 80u * 196u);
    auto i32 = [&](size_t at) { ByteReader r(b.data() + at, 4); return r.i32(); };
    auto f32 = [&](size_t at) { ByteReader r(b.data() + at, 4); return r.f32(); };
    // The layout checked here: byte 0 is the name length, followed by the name bytes. x and y are
    // floats at 152 and 156, the target at 160 and 164, the size at 168 and 172, and motion at
    // 176. Opacity is a float at 180, rotation at 184, the wave flag a byte at 188, and
    // MovePicture's last argument is at 192.
    EXPECT_EQ(b[0], 8);
    EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 9), "logo.bmp");
    EXPECT_EQ(f32(152), 12.0f);
    EXPECT_EQ(f32(156), -7.0f);
    EXPECT_EQ(i32(160), 400);
    EXPECT_EQ(i32(164), 500);
    EXPECT_EQ(i32(168), 300);
    EXPECT_EQ(i32(172), 150);
    EXPECT_EQ(i32(176), 900);
    EXPECT_EQ(f32(180), 200.0f);
    EXPECT_EQ(i32(184), 45);
    EXPECT_EQ(b[188], 1);
    EXPECT_EQ(i32(192), 33);
    // "other.bmp" has 9 characters; an empty slot has length 0.
    EXPECT_EQ(b[79 * 196], 9);                   // picture 80 starts at its slot
    EXPECT_EQ(b[196], 0);                        // picture 2 not shown

    // Another program reads them back and loads the files again; a file
    // gone since the save drops its picture.
    std::filesystem::remove(dir / "picture/other.bmp");
    // A second form over the same folder reads the records and reloads logo.bmp (width 64).
    // Picture 80's file was removed, so its name comes back empty.
    TForm1 other(dir.path());
    Tfunctions& o = other.functions();
    ByteReader r(b);
    ASSERT_TRUE(o.ReadPictures(r));
    EXPECT_EQ(o.pictures[1].name.str(), "logo.bmp");
    EXPECT_EQ(o.pictures[1].targetX, 400);
    EXPECT_EQ(o.pictures[1].opacity, 200.0f);
    EXPECT_EQ(o.images[1].width, 64);
    EXPECT_TRUE(o.picturesChanged);
    EXPECT_EQ(o.pictures[80].name.str(), "");

    ByteWriter again;
    // Picture 80 was dropped on reading, so it is copied back to make the rewritten bytes match
    // the original exactly.
    o.pictures[80] = pic(80);
    o.WritePictures(again);
    EXPECT_EQ(again.buffer(), b);

    // One byte short: ReadPictures fails and leaves the pictures it would have replaced as they
    // were.
    ByteReader shortR(b.data(), b.size() - 1);
    Tfunctions& mine = fn();
    mine.pictures[2].name.set("keep.bmp");
    EXPECT_FALSE(mine.ReadPictures(shortR));
    EXPECT_EQ(mine.pictures[2].name.str(), "keep.bmp");
}

// ---- golden images ------------------------------------------------------------

// A stand-in for a frame of the world: sky above, rows of lit blocks below.
void PaintBackdrop(Image& t) {
    // The upper half is a sky gradient. The lower half is a checker of 32 × 24 blocks with dark
    // grid lines on every block edge.
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            uint8_t* p = t.pixel(x, y);
            if (y < t.height / 2) {
                p[0] = uint8_t(60 + y / 2); p[1] = uint8_t(110 + y / 3); p[2] = 220;
            } else {
                bool dark = ((x / 32) + (y / 24)) % 2 == 0;
                p[0] = dark ? 70 : 110; p[1] = dark ? 110 : 150; p[2] = dark ? 40 : 60;
                if (x % 32 == 0 || y % 24 == 0) { p[0] = 40; p[1] = 60; p[2] = 30; }
            }
            p[3] = 255;
        }
}

// Compares against the stored PNG of that name in the runtime golden folder.
void CheckGolden(const Image& img, const std::string& name) {
    EXPECT_TRUE(rwtest::MatchesGolden(img, rwtest::GoldenPath("runtime", name + ".png")));
}

TEST_F(PicturesTest, GoldenImagesOfRotatedWavedAndHalfTransparentPictures) {
    struct Case { const char* name; int rotation; bool wave; int opacity; };
    const Case cases[] = {{"pictures_rotated", 30, false, 255},
                          {"pictures_waved", 0, true, 255},
                          {"pictures_half_transparent", 0, false, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh 320 × 240 canvas for each case, so the images do not build on each other.
        SoftPictureCanvas soft(320, 240);
        PaintBackdrop(soft.target);
        fn().pictureCanvas = &soft;
        // DrawPictures advances the phase by one frame's 17 × 0.255 before drawing.
        fn().wavePhase = 20 - 17 * 0.255f;       // phase 20 in the drawn frame
        // The 64 × 32 picture is stretched to 128 × 64 at (96, 88).
        fn().ShowPicture(1, "logo.bmp", 96, 88, 128, 64, c.opacity, c.rotation, c.wave);
        fn().DrawPictures();
        CheckGolden(soft.target, c.name);
    }
}

}  // namespace
}  // namespace rw
