// Pictures drawn by the GL renderer under xvfb-run: golden images of a small
// map, the cached drawing against the face-by-face drawing, the canvas, the
// headless runner and the play window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/Bytes.h"
#include "demomaker/DemoProject.h"
#include "editor/PlayWindow.h"
#include "root/FrameLoop.h"
#include "render/Render.h"
#include "render/gl/GlLiteral.h"
#include "render/gl/GlRenderer.h"
#include "render/gl/HeadlessGl.h"
#include "render/gl/PaintCanvas.h"
#include "support/Builders.h"
#include "support/Golden.h"
#include "support/QtEnvironment.h"
#include "support/TestSupport.h"
#include "world/MapFile.h"
#include "root/Unit1.h"

using namespace rw;

namespace {

// EXPECT rather than ASSERT, so a mismatching picture fails the test but the remaining checks
// still run.
void ExpectGoldenPicture(const Image& got, const std::string& name) {
    EXPECT_TRUE(rwtest::MatchesGolden(got, rwtest::GoldenPath("gl", name)));
}

::testing::Environment* const kQt =
    ::testing::AddGlobalTestEnvironment(new rwtest::QtEnvironment("test_gl", false));

// Channels widened to int so the differences and sums in the checks cannot wrap.
struct Rgb3 {
    int r, g, b;
};
// Reads only the first three bytes of the pixel; alpha is ignored.
Rgb3 At(const Image& img, int x, int y) {
    const uint8_t* p = img.pixel(x, y);
    return Rgb3{p[0], p[1], p[2]};
}

// A small project: a chipset of solid tiles, one with a purple hole, a
// sprite; six panoramas of their own colours; one map.
struct SmallWorld {
    rwtest::TempDir dir;
    std::unique_ptr<HeadlessGl> gl;
    // A manual clock handed to the platform, so the frame time never comes from the wall clock.
    ManualClock clock;
    std::unique_ptr<TForm1> form;

    // Without a GL context the constructor stops at once, leaving form null; each test checks gl
    // and skips.
    SmallWorld() {
        gl = HeadlessGl::Create(800, 600);
        if (!gl) return;
        // 128 by 32 pixels is a sheet of 8 columns by 2 rows of 16-pixel tiles.
        Image chip = rwtest::Solid(128, 32);
        // Paints the 16 by 16 tile at column tx, row ty with the colour f gives for each pixel.
        auto tile = [&](int tx, int ty, auto f) {
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    auto [r, g, b] = f(x, y);
                    chip.set(tx * 16 + x, ty * 16 + y, uint8_t(r), uint8_t(g), uint8_t(b));
                }
        };
        using C = std::tuple<int, int, int>;
        // Tile (1, 0): orange with a dark border, used by the lit and the darkened cube.
        tile(1, 0, [](int x, int y) { return (x == 0 || y == 0 || x == 15 || y == 15) ? C{60, 30, 10} : C{220, 140, 40}; });
        tile(2, 0, [](int x, int y) {
            // Tile (2, 0): green with an 8 by 8 purple square in the middle, the hole that must be
            // see-through.
            return (x >= 4 && x < 12 && y >= 4 && y < 12) ? C{128, 0, 128} : C{40, 170, 60};
        });
        tile(3, 0, [](int x, int y) { return (x % 8 == 0 || y % 8 == 0) ? C{30, 40, 90} : C{70, 90, 170}; });
        // Tile (1, 1): a yellow disc, radius about 6.3 pixels since dx² + dy² < 40, on purple; the
        // sprite's picture.
        tile(1, 1, [](int x, int y) {
            const int dx = x - 8, dy = y - 8;
            return dx * dx + dy * dy < 40 ? C{250, 230, 30} : C{128, 0, 128};
        });
        EXPECT_TRUE(rwtest::WriteBmp(dir / "chipset/chip.bmp", chip));
        EXPECT_TRUE(rwtest::WriteBmp(dir / "charset/chars.bmp", rwtest::Solid(16, 16)));
        EXPECT_TRUE(rwtest::WriteBmp(dir / "animation/anim.bmp", rwtest::Solid(16, 16)));
        const int colours[6][3] = {{110, 80, 50}, {120, 180, 250}, {90, 160, 240},
                                   {100, 150, 230}, {80, 140, 220}, {70, 130, 210}};
        for (int i = 0; i < 6; ++i) {
            Image p = rwtest::Solid(16, 16, uint8_t(colours[i][0]), uint8_t(colours[i][1]), uint8_t(colours[i][2]));
            for (int x = 0; x < 16; ++x) p.set(x, 8, 255, 255, 255);  // a white band at the eye's height
            EXPECT_TRUE(rwtest::WriteBmp(dir / ("panorama/p" + std::to_string(i + 1) + ".bmp"), p));
        }
        // Two layers of 8 by 8 cells; g.at takes the layer first.
        WorldGrid g = rwtest::Grid(2, 8, 8);
        auto cube = [](int tx, int ty) {
            Appearance a;
            a.shape = ShapeCube;
            // The same tile on every side of the cube.
            for (auto& s : a.sides) s = TileRect{uint16_t(tx), uint16_t(ty), uint16_t(tx), uint16_t(ty)};
            return a;
        };
        rwtest::Floor(g, cube(3, 0));
        Appearance holed;                // a flat picture with a purple hole
        // The flat picture uses only sides[0].
        holed.shape = ShapeRectEW;
        holed.sides[0] = TileRect{2, 0, 2, 0};
        g.at(1, 2, 3).ap = holed;
        g.at(1, 4, 3).ap = cube(1, 0);   // lit
        g.at(1, 5, 3).ap = cube(1, 0);   // darkened
        // The expectations below read this as half brightness: 220 on the lit cube becomes about
        // 110 here.
        g.at(1, 5, 3).blockLight = Rgb{-50, -50, -50};
        Appearance sprite;
        // A camera-facing rectangle, which the side view checks by its unchanged width.
        sprite.shape = ShapeCameraRect;
        sprite.sides[0] = TileRect{1, 1, 1, 1};
        g.at(1, 5, 6).ap = sprite;
        MapSettings s = rwtest::Sheets("chip.bmp", "chars.bmp", "anim.bmp");
        for (int i = 0; i < 6; ++i) s.panorama[i].set("p" + std::to_string(i + 1) + ".bmp");
        EXPECT_TRUE(rwtest::WriteMap(dir / "maps/test.map", g, s, {}));

        Platform p;
        // The platform receives its drawing device from the headless context and the manual clock
        // before TForm1 is built on it.
        gl->Attach(p);
        p.clock = &clock;
        form = std::make_unique<TForm1>(dir.path(), p);
        form->DXDraw1InitializeSurface();
        form->flags.editorMode = false;
        form->maps.toLoad = {"maps/", "test.map"};
        EXPECT_TRUE(form->LoadMap());
        // The textures and the sky box must be ready, or nothing in the pictures would be
        // meaningful.
        EXPECT_TRUE(form->ready.textures && form->ready.skyBox);
    }
    // Places the camera and draws one frame with the cached renderer.
    Image Draw(CamVec eye, CamVec look, bool faceByFace = false) {
        form->camera.C = form->camera.E = eye;
        form->camera.T = form->camera.B = look;
        form->MasterTik = 17;
        // Kamera runs after the fields are set and before drawing; Project reads camera.view
        // afterwards, so it sees this view.
        form->Kamera();
        gl->renderer().Clear();
        // The face-by-face drawing is given a scene over the same form and the same animations as
        // the cached DrawWorld.
        if (faceByFace) DrawWorldFaceByFace(GameScene(*form), form->render->animations, gl->renderer().device());
        else form->DrawWorld();
        return gl->renderer().ReadFrame();
    }
    // Pixel position of a render-space point.
    std::pair<int, int> Project(double x, double y, double z) {
        // Projects the point, divides by w to get -1..1 and maps that onto the 800 by 600 frame, y
        // flipped: the middle (0, 0) lands at (400, 300) and x = 1 at 800.
        const Mat4 m = form->camera.view * form->render->projection;
        auto c = m.Apply(x, y, z);
        return {int((c[0] / c[3] + 1) * 400), int((1 - c[1] / c[3]) * 300)};
    }
};

// The eye and target of the first picture; the side-view ratio also uses kEye.
const CamVec kEye{-40, 60, 150}, kLook{-20, 60, 40};

}  // namespace

TEST(GlPicture, SmallMapMatchesGoldenImages) {
    SmallWorld w;
    if (!w.gl) GTEST_SKIP() << "no GL context";
    Image a = w.Draw(kEye, kLook);
    ExpectGoldenPicture(a, "small_map_north.png");

    // Purple is see-through: no purple pixel reaches the picture.
    size_t purple = 0;
    // Counts only pixels that are exactly the hole's purple.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            auto p = At(a, x, y);
            purple += p.r == 128 && p.g == 0 && p.b == 128;
        }
    EXPECT_EQ(purple, 0u);
    // Through the hole of the holed picture something else shows.
    auto [hx, hy] = w.Project(32, -24, 40);
    auto hole = At(a, hx, hy);
    // The tile's own green must not show at the middle of the hole.
    EXPECT_FALSE(hole.r == 40 && hole.g == 170 && hole.b == 60);
    // The darkened cube shows the same picture at half brightness.
    auto [lx, ly] = w.Project(64, -24, 48);
    auto [dx, dy] = w.Project(80, -24, 48);
    auto lit = At(a, lx, ly), dark = At(a, dx, dy);
    // The lit cube keeps the tile's inner orange within 3 steps; the darkened one halves it.
    EXPECT_NEAR(lit.r, 220, 3);
    EXPECT_NEAR(lit.g, 140, 3);
    EXPECT_NEAR(dark.r, 110, 3);
    EXPECT_NEAR(dark.g, 70, 3);
    // The sky box is behind everything: drawn first, it shows at the top of
    // the picture but not over the cubes.
    auto top = At(a, 400, 5);
    // Blue-dominant at the top middle, as the panorama colours are.
    EXPECT_TRUE(top.b > 200 && top.r < 130) << top.r << "," << top.g << "," << top.b;

    // From the side the sprite still shows its full width: it turns.
    auto width = [&](const Image& img) {
        int most = 0;
        for (int y = 0; y < img.height; ++y) {
            int n = 0;
            for (int x = 0; x < img.width; ++x) {
                auto p = At(img, x, y);
                n += p.r == 250 && p.g == 230 && p.b == 30;
            }
            most = std::max(most, n);
        }
        return most;
    };
    const int front = width(a);
    const CamVec eye2{-40, 160, 180};
    Image b = w.Draw(eye2, CamVec{-20, 80, 96});
    ExpectGoldenPicture(b, "small_map_side.png");
    const int side = width(b);
    // Distances in the x-z plane from each eye to x 80, z 88: d1 = hypot(120, -62) ≈ 135.1, d2 =
    // hypot(120, -92) ≈ 151.2.
    const double d1 = std::hypot(80 - kEye.x, 88 - kEye.z), d2 = std::hypot(80 - eye2.x, 88 - eye2.z);
    EXPECT_GT(front, 10);
    // Apparent width times distance stays within 15 %, which holds only if the sprite turns to the
    // eye; a flat picture seen from the side would narrow.
    EXPECT_NEAR(side * d2 / (front * d1), 1.0, 0.15) << front << " vs " << side;
}

// The demo's title map loaded into `w`, the demo made in `demoDir`.
::testing::AssertionResult LoadDemoTitle(SmallWorld& w, const rwtest::TempDir& demoDir) {
    // Replaces w.form with a new root on the same GL device and clock; the earlier form is
    // destroyed by the reassignment.
    std::string err;
    if (!MakeDemoProject(demoDir.path(), err)) return ::testing::AssertionFailure() << err;
    // A root over the demo's folder on the same drawing device.
    Platform p;
    w.gl->Attach(p);
    p.clock = &w.clock;
    w.form = std::make_unique<TForm1>(demoDir.path(), p);
    w.form->DXDraw1InitializeSurface();
    w.form->flags.editorMode = false;
    w.form->maps.toLoad = {"maps/", "titlescreen.map"};
    if (!w.form->LoadMap()) return ::testing::AssertionFailure() << "the demo's title map does not load";
    return ::testing::AssertionSuccess();
}

// The view drawn cached and face by face from the same animation frames:
// fewer than `limit` pixels may have a channel more than 2 steps apart.
// Otherwise both pictures are kept in the build folder as `cachedName` and
// `slowName`.
::testing::AssertionResult CachedLikeFaceByFace(SmallWorld& w, CamVec eye, CamVec look, size_t limit,
                                                const std::string& cachedName, const std::string& slowName) {
    // Copied before the first draw and restored before the second, so both pictures start from the
    // same animation frames even if drawing changes them.
    const ViewAnimations frames = w.form->render->animations;
    Image fast = w.Draw(eye, look);
    w.form->render->animations = frames;
    Image slow = w.Draw(eye, look, true);
    size_t off = 0;
    for (int y = 0; y < fast.height; ++y)
        for (int x = 0; x < fast.width; ++x) {
            auto a = At(fast, x, y), b = At(slow, x, y);
            // A pixel counts as differing if any one channel is more than 2 steps apart.
            off += std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2;
        }
    if (off < limit) return ::testing::AssertionSuccess();
    // The pictures are written to the build folder only on failure.
    WritePng(std::string(RW3D_BIN_DIR) + "/" + cachedName, fast);
    WritePng(std::string(RW3D_BIN_DIR) + "/" + slowName, slow);
    return ::testing::AssertionFailure() << "eye " << eye.x << "," << eye.z << ": " << off
                                         << " pixels differ (fewer than " << limit << " may)";
}

TEST(GlPicture, CachedDrawingLooksLikeFaceByFaceDrawing) {
    SmallWorld w;
    if (!w.gl) GTEST_SKIP() << "no GL context";
    rwtest::TempDir demoDir;
    ASSERT_TRUE(LoadDemoTitle(w, demoDir));
    // The events are updated once, before any view, so both drawings of every view see the same
    // events.
    w.form->UpdateEvents();
    for (auto [eye, look] : {std::pair{CamVec{-96, 0, -64}, CamVec{0, 0, 0}},
                             std::pair{CamVec{-40, 200, 100}, CamVec{-20, 60, 40}},
                             std::pair{CamVec{-70, -30, 250}, CamVec{-30, 40, 120}}}) {
        // The eye's x makes the saved names distinct per view: "-96.png", "-40.png", "-70.png".
        const std::string tag = std::to_string(int(eye.x)) + ".png";
        EXPECT_TRUE(CachedLikeFaceByFace(w, eye, look, 800, "cached_" + tag, "facebyface_" + tag));
    }
}

TEST(GlPicture, DenseSceneFromInsideLooksLikeFaceByFaceDrawing) {
    // Blocks hidden behind nearer opaque blocks are skipped: nothing visible
    // may go missing.
    SmallWorld w;
    if (!w.gl) GTEST_SKIP() << "no GL context";
    rwtest::TempDir demoDir;
    ASSERT_TRUE(LoadDemoTitle(w, demoDir));
    WorldGrid g;
    g.resize(6, 50, 50, true);
    // A fixed seed and a linear congruential step give the same scene on every run; the upper bits
    // are used because the low ones repeat quickly.
    uint32_t seed = 12345;
    auto rnd = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % uint32_t(n));
    };
    for (int z = 0; z < 6; ++z)
        for (int x = 0; x < 50; ++x)
            for (int y = 0; y < 50; ++y) {
                Appearance& a = g.at(z, x, y).ap;
                const int roll = rnd(100);
                auto tile = [](int c, int r) { return TileRect{uint16_t(c), uint16_t(r), uint16_t(c), uint16_t(r)}; };
                // Layer 0 is always a cube, making a solid floor; above it rolls 0 to 21 make
                // cubes and 22 to 29 make sprites.
                if (z == 0 || roll < 22) {
                    a.shape = ShapeCube;
                    for (auto& s : a.sides) s = tile(1 + rnd(9), 1);
                    // One cube in eight gets a see-through fence on one side.
                    if (rnd(8) == 0) a.sides[rnd(4)] = tile(4, 5);  // a fence picture: see-through
                } else if (roll < 30) {
                    a.shape = uint8_t(ShapeCameraRect + rnd(2) * 3);
                    a.sides[0] = rnd(2) ? TileRect{2, 5, 3, 6} : tile(1, 5);
                }
                // One cube in twenty is made animated with four frames.
                if (rnd(20) == 0 && a.shape == ShapeCube) {
                    for (auto& s : a.sides) s = tile(1, 4);
                    a.frameCount = 4;
                    a.speed = 3;
                }
            }
    const std::pair<CamVec, CamVec> views[] = {{CamVec{-40, 400, 400}, CamVec{-30, 560, 440}},
                                               {CamVec{-60, 300, 200}, CamVec{-40, 280, 380}},
                                               {CamVec{-24, 500, 500}, CamVec{-40, 340, 460}},
                                               {CamVec{-90, 420, 300}, CamVec{-20, 400, 100}}};
    // The eye stands in the open: from inside a block its faces fight.
    for (auto& [eye, look] : views) {
        // Finds the eye's cell and empties the 3 by 3 by 3 cells around it; g.inside skips cells
        // outside the grid.
        const int ex = int(std::lround(eye.x / 16)), ey = int(std::lround((eye.z + 8) / 16)),
                  ez = int(std::floor(-eye.v / 16));
        for (int z = ez - 1; z <= ez + 1; ++z)
            for (int x = ex - 1; x <= ex + 1; ++x)
                for (int y = ey - 1; y <= ey + 1; ++y)
                    if (g.inside(z, x, y)) g.at(z, x, y).ap = Appearance{};
    }
    // The random grid replaces the loaded one, and the title map's events and cells are removed so
    // only the grid is drawn.
    w.form->game.world.grid.swap(g);
    w.form->game.world.events.clear();
    w.form->game.world.cells.clear();
    for (auto [eye, look] : views)
        EXPECT_TRUE(CachedLikeFaceByFace(w, eye, look, 500, "dense_cached.png", "dense_facebyface.png"));
}

TEST(GlCanvas, PicturesTextAndOverlay) {
    auto gl = HeadlessGl::Create(800, 600);
    if (!gl) GTEST_SKIP() << "no GL context";
    GlRenderer& r = gl->renderer();
    r.Clear();
    Image white(10, 20);
    for (size_t i = 0; i < white.rgba.size(); ++i) white.rgba[i] = 255;
    ICanvas& canvas = r.canvas();
    // A 10 by 20 white picture used twice: once half transparent, once turned.
    const int pic = canvas.CreatePicture(white);
    // White at 0.5 opacity over the cleared frame gives about 128 in red.
    canvas.DrawPicture(pic, RectI{}, RectF{100, 100, 10, 20}, 0.5);
    // Turned about its middle (305, 110): it now spans x 295 to 315 and y 105 to 115, so (297,
    // 110) is white and (305, 97), above the band, is not.
    canvas.DrawPicture(pic, RectI{}, RectF{300, 100, 10, 20}, 1.0, 90);
    canvas.FillRect(RectI{500, 500, 20, 20}, Color32{255, 0, 0, 255});
    FontStyle f;
    f.family = "Comic Sans MS";
    f.pointSize = 10;
    canvas.DrawText(600, 50, "MasterTik: 17", f);
    canvas.Present();
    Image img = r.ReadFrame();
    EXPECT_NEAR(At(img, 105, 110).r, 128, 2) << "half opacity over black";
    // Turned by 90 degrees about its middle: 20 wide, 10 tall.
    EXPECT_EQ(At(img, 297, 110).r, 255);
    EXPECT_EQ(At(img, 305, 97).r, 0);
    EXPECT_EQ(At(img, 510, 510).r, 255);
    int lit = 0;
    // Counts bright pixels in a 100 by 20 box at the text's position; more than 30 means glyphs
    // were drawn.
    for (int y = 50; y < 70; ++y)
        for (int x = 600; x < 700; ++x) lit += At(img, x, y).r > 128;
    EXPECT_GT(lit, 30) << "text was written";
    EXPECT_GT(canvas.TextWidth("MasterTik: 17", f), 40);
    // After presenting, the next frame starts clean.
    r.Clear();
    canvas.Present();
    EXPECT_EQ(At(r.ReadFrame(), 510, 510).r, 0);
}

// The canvas without a GL surface behind it (an editor view of its own): it
// paints into its own picture, knows what it painted, and erases only that.
TEST(GlCanvas, PaintsIntoItsOwnPictureWithoutASurface) {
    // A 40 by 30 canvas with no GL surface; what it draws lands in picture().
    PaintCanvas c(40, 30);
    Image red(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) red.set(x, y, 255, 0, 0);
    const int pic = c.CreatePicture(red);
    c.DrawPicture(pic, RectI{}, RectF{10, 10, 4, 4}, 1.0, 0.0, false);
    c.FillRect(RectI{0, 0, 2, 2}, Color32{0, 255, 0, 255});
    c.Present();
    EXPECT_EQ(c.picture().pixelColor(11, 11), QColor(255, 0, 0));
    EXPECT_EQ(c.picture().pixelColor(1, 1), QColor(0, 255, 0));
    // A pixel nothing was drawn on stays fully transparent.
    EXPECT_EQ(c.picture().pixelColor(30, 20).alpha(), 0);
    // The fill covers 0..2 and the picture 10..14, so the marked region covers the rectangle from
    // (0, 0) to (14, 14).
    EXPECT_TRUE(c.painted().contains(QRect(0, 0, 14, 14))) << "both drawings are marked for composing";
    int w = 0, h = 0;
    // The snapshot has the canvas's full size, not the painted part.
    EXPECT_TRUE(c.PictureSize(c.TakeSnapshot(), w, h));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    // Erase clears the marked region and the region itself.
    c.Erase();
    EXPECT_TRUE(c.painted().isEmpty());
    EXPECT_EQ(c.picture().pixelColor(11, 11).alpha(), 0);
    EXPECT_EQ(c.picture().pixelColor(1, 1).alpha(), 0);
}

namespace {
// Sends stderr to one file in the build folder, overwritten by each call, and reads it back into
// err when asked; returns the exit code taken from system's status.
int RunCmd(const std::string& cmd, std::string* err = nullptr) {
    const std::string errFile = std::string(RW3D_BIN_DIR) + "/gl_test_stderr.txt";
    int rc = std::system((cmd + " 2>" + errFile).c_str());
    if (err) {
        std::ifstream in(errFile);
        std::stringstream ss;
        ss << in.rdbuf();
        *err = ss.str();
    }
    return WEXITSTATUS(rc);
}
}  // namespace

TEST(Headless, ScreenshotsOfTheDemo) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs xvfb-run";
    rwtest::TempDir dir;
    std::string err;
    ASSERT_TRUE(MakeDemoProject(dir / "demo", err)) << err;
    const std::string bin = std::string(RW3D_BIN_DIR) + "/realmwright3d";
    // A screenshot at frame 30 of 40, while the intro runs.
    ASSERT_EQ(RunCmd(bin + " --project " + dir / "demo" + " --headless --frames 40 --screenshot 30:" + dir / "intro.png"),
              0);
    // With the intro skipped, a screenshot at frame 59 of 60 shows the world.
    ASSERT_EQ(RunCmd(bin + " --project " + dir / "demo" + " --headless --skip-intro --frames 60 --screenshot 59:" +
                  dir / "world.png"),
              0);
    for (const char* name : {"intro.png", "world.png"}) {
        Image img;
        ASSERT_TRUE(LoadImageFile(dir / name, img)) << name;
        EXPECT_EQ(img.width, 800);
        EXPECT_EQ(img.height, 600);
        int bright = 0;
        // Every tenth pixel gives 80 × 60 = 4800 samples; more than 2000 must have a channel sum
        // above 60.
        for (int y = 0; y < 600; y += 10)
            for (int x = 0; x < 800; x += 10) {
                auto p = At(img, x, y);
                bright += p.r + p.g + p.b > 60;
            }
        EXPECT_GT(bright, 2000) << name << " is mostly dark";
    }
}

TEST(Headless, WithoutAContextRunsWithoutDrawing) {
    rwtest::TempDir dir;
    std::string err;
    ASSERT_TRUE(MakeDemoProject(dir / "demo", err)) << err;
    const std::string bin = std::string(RW3D_BIN_DIR) + "/realmwright3d";
    std::string log;
    // Removing the display variables and choosing Qt's offscreen platform leaves no GL context.
    ASSERT_EQ(RunCmd("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen " + bin + " --project " + dir / "demo" +
                      " --headless --skip-intro --frames 30 --screenshot 5:" + dir / "x.png" + " --dump-state " +
                      dir / "state.json",
                  &log),
              0);
    // The run still succeeds and reports the missing context; find and rfind agreeing means it
    // said so only once.
    EXPECT_NE(log.find("no GL context"), std::string::npos) << log;
    EXPECT_EQ(log.find("no GL context"), log.rfind("no GL context")) << "said once";
    // No screenshot without a context, but the state dump is still written.
    EXPECT_FALSE(FileExists(dir / "x.png"));
    EXPECT_TRUE(FileExists(dir / "state.json"));
}

TEST(PlayWindow, FramesKeysFullScreenAndModalPause) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs xvfb-run";
    rwtest::TempDir dir;
    std::string err;
    ASSERT_TRUE(MakeDemoProject(dir / "demo", err)) << err;
    PlayWindow w(dir / "demo", "");
    bool started = false;
    QObject::connect(&w, &PlayWindow::started, [&] { started = true; });
    w.show();
    QElapsedTimer startup;
    startup.start();
    while (!started && startup.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(started);
    TForm1& f = *w.form();
    EXPECT_FALSE(f.flags.editorMode);
    // The window's game starts full screen, unlike the editor's view.
    EXPECT_TRUE(f.flags.fullScreen) << "the game starts full screen";
    EXPECT_TRUE(f.ready.textures);
    // The frame timer drives frames.
    // processEvents does not wait for the timer, so the time is measured.
    const auto ticks = f.LastTick();
    QElapsedTimer waited;
    waited.start();
    while (f.LastTick() == ticks && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_NE(f.LastTick(), ticks);
    // Keys become logical key states.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(w.surface(), &down);
    EXPECT_TRUE(f.keys.isDown(Key::Up));
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(w.surface(), &up);
    EXPECT_FALSE(f.keys.isDown(Key::Up));
    // Keypad 4 maps to the logical Left key.
    QKeyEvent pad(QEvent::KeyPress, Qt::Key_4, Qt::KeypadModifier);
    QApplication::sendEvent(w.surface(), &pad);
    EXPECT_TRUE(f.keys.isDown(Key::Left));
    // Alt+Enter: full screen off and on again.
    QKeyEvent altEnter(QEvent::KeyPress, Qt::Key_Return, Qt::AltModifier);
    // Alt+Enter toggles full screen and is not also taken as the game's Enter key.
    QApplication::sendEvent(w.surface(), &altEnter);
    EXPECT_FALSE(f.flags.fullScreen);
    EXPECT_FALSE(f.keys.isDown(Key::Enter));
    QApplication::sendEvent(w.surface(), &altEnter);
    EXPECT_TRUE(f.flags.fullScreen);
    // While a message box is open no frame runs.
    bool tickedDuringBox = true;
    // The timer fires inside ShowMessage's modal loop; a Tick there must report no frame, and
    // closing the box lets ShowMessage return.
    QTimer::singleShot(100, [&] {
        tickedDuringBox = w.Tick();
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    w.ShowMessage("teszt");
    EXPECT_FALSE(tickedDuringBox);
    // Once the box is gone, frames run again.
    EXPECT_TRUE(w.Tick());
    w.close();
}
