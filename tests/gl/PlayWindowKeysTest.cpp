// The play window's keys as the keyboard sends them (repeats of a held key,
// the keyboard going to another window) and its renderer when Qt destroys
// the GL context under it. Runs under xvfb-run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QThread>

#include <cstdlib>
#include <functional>
#include <memory>

#include "demomaker/DemoProject.h"
#include "editor/PlayWindow.h"
#include "render/RenderDevice.h"
#include "render/gl/GlRenderer.h"
#include "runtime/camerr.h"
#include "runtime/gmenu.h"
#include "script/ScriptUnit.h"
#include "support/Builders.h"
#include "support/TestSupport.h"
#include "root/Unit1.h"

using namespace rw;

namespace {

// The play window on the demo game after its first frame.
struct DemoWindow {
    rwtest::TempDir dir;
    std::unique_ptr<PlayWindow> w;

    bool Start() {
        std::string err;
        if (!MakeDemoProject(dir / "demo", err)) return false;
        w = std::make_unique<PlayWindow>(dir / "demo", "");
        bool started = false;
        QObject::connect(w.get(), &PlayWindow::started, [&] { started = true; });
        w->show();
        QElapsedTimer startup;
        startup.start();
        while (!started && startup.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 10);
        return started;
    }
    TForm1& f() { return *w->form(); }

    // Play on the loaded map with a hero of our own (a new event resting
    // on the first blocking cube with room above it), nothing running that
    // could hold the hero.
    NPC& MakeHero() {
        TForm1& form = f();
        form.flags.skipIntro = true;
        form.scriptRun().StopAll();
        form.scriptRun().enabled = true;
        form.gamemenu().gameRunning = true;
        form.gamemenu().menuOpen = false;
        form.gamemenu().menuOpening = false;
        rwtest::NewEvent e("hero");
        e.Speed(3);
        const WorldGrid& g = form.game.world.grid;
        bool placed = false;
        for (int z = 1; z < g.zCount() && !placed; ++z)
            for (int x = 0; x < g.xCount() && !placed; ++x)
                for (int y = 0; y < g.yCount() && !placed; ++y)
                    if (g.at(z - 1, x, y).ap.shape == ShapeCube && g.at(z - 1, x, y).ap.blocking &&
                        g.at(z, x, y).ap.shape == ShapeEmpty) {
                        e.At(x, y, z);
                        placed = true;
                    }
        form.game.world.events.push_back(e);
        form.hero.event = int(form.game.world.events.size()) - 1;
        return form.game.world.events.back();
    }

    void Key(QEvent::Type type, int key, bool autoRepeat = false) {
        QKeyEvent e(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(w->surface(), &e);
    }
};

}  // namespace

TEST(PlayWindowKeys, WithFixedControlsEveryRepeatOfAHeldKeyTurnsTheHeroAgain) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs xvfb-run";
    DemoWindow d;
    ASSERT_TRUE(d.Start());
    TForm1& f = d.f();
    ASSERT_TRUE(f.ready.textures && f.ready.grid);
    d.MakeHero();
    const int hNo = f.hero.event;
    f.camera.fixedControls = true;
    f.game.world.events[size_t(hNo)].ap.setFacing(1);
    int turns = 0, facing = 1;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(d.w->Tick());
            const int now = f.game.world.events[size_t(hNo)].ap.facing();
            if (now != facing) ++turns;
            facing = now;
        }
    };
    struct Step {
        const char* what;
        int key;
    };
    for (const Step s : {Step{"Left", Qt::Key_Left}, Step{"Right", Qt::Key_Right}}) {
        turns = 0;
        d.Key(QEvent::KeyPress, s.key);
        frames(6);
        EXPECT_EQ(turns, 1) << s.what << ": a press turns once";
        frames(6);
        EXPECT_EQ(turns, 1) << s.what << ": holding the key without repeats does not turn again";
        // The window system repeats a held key as a release and a press,
        // both marked as repeats: the key stays held and turns again.
        for (int r = 0; r < 3; ++r) {
            d.Key(QEvent::KeyRelease, s.key, true);
            EXPECT_TRUE(f.keys.isDown(*LogicalKey(s.key, Qt::NoModifier))) << s.what;
            d.Key(QEvent::KeyPress, s.key, true);
            frames(4);
            EXPECT_EQ(turns, 2 + r) << s.what << ": repeat " << r;
        }
        d.Key(QEvent::KeyRelease, s.key);
        EXPECT_FALSE(f.keys.isDown(*LogicalKey(s.key, Qt::NoModifier)));
        frames(4);
        EXPECT_EQ(turns, 4) << s.what << ": released";
    }
    d.w->close();
}

TEST(PlayWindowKeys, LosingTheKeyboardReleasesEveryHeldKey) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs xvfb-run";
    DemoWindow d;
    ASSERT_TRUE(d.Start());
    TForm1& f = d.f();
    d.MakeHero();
    const int hNo = f.hero.event;
    struct Loss {
        const char* what;
        std::function<void()> happen;
    };
    const Loss losses[] = {
        {"the surface loses the focus",
         [&] {
             QFocusEvent e(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
             QApplication::sendEvent(d.w->surface(), &e);
         }},
        {"the window is no longer the active one",
         [&] {
             QEvent e(QEvent::WindowDeactivate);
             QApplication::sendEvent(d.w.get(), &e);
         }},
    };
    for (const Loss& loss : losses) {
        for (int k : {Qt::Key_Up, Qt::Key_H, Qt::Key_Return}) d.Key(QEvent::KeyPress, k);
        ASSERT_TRUE(f.keys.isDown(Key::Up) && f.keys.isDown(Key::H) && f.keys.isDown(Key::Enter));
        loss.happen();
        for (size_t k = 0; k < size_t(Key::Count); ++k)
            EXPECT_FALSE(f.keys.isDown(static_cast<Key>(k))) << loss.what << ": key " << kKeyNames[k];
        EXPECT_EQ(f.camera.lastKey, 0) << loss.what;
        // With nothing held the hero stays where it stands.
        NPC& h = f.game.world.events[size_t(hNo)];
        h.moveQueue.clear();
        const auto x = h.x, y = h.y;
        for (int i = 0; i < 30; ++i) ASSERT_TRUE(d.w->Tick());
        EXPECT_EQ(f.game.world.events[size_t(hNo)].x, x) << loss.what;
        EXPECT_EQ(f.game.world.events[size_t(hNo)].y, y) << loss.what;
    }
    d.w->close();
}

// The smallest case: a renderer whose context Qt destroys.
TEST(GlContextLoss, TheRendererStopsTouchingTheDeadContext) {
    QSurfaceFormat fmt;
    fmt.setRenderableType(QSurfaceFormat::OpenGL);
    fmt.setVersion(3, 3);
    fmt.setProfile(QSurfaceFormat::CoreProfile);
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(fmt);
    if (!context->create()) GTEST_SKIP() << "no GL context";
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    ASSERT_TRUE(context->makeCurrent(&surface));
    testing::internal::CaptureStderr();
    {
        GlRenderer r(64, 48);
        ASSERT_TRUE(r.ok());
        GlDevice& device = r.device();
        ICanvas& canvas = r.canvas();
        int lost = 0;
        r.onContextLost = [&] { ++lost; };
        // Some of everything the renderer keeps: sheets, a panorama, a frame.
        Image sheet(2048, 2048), pano(16, 16);
        device.SetSheet(0, &sheet);
        device.SetPanorama(1, &pano);
        SceneFrame frame;
        device.DrawScene(frame);
        canvas.FillRect(RectI{0, 0, 8, 8}, Color32{255, 0, 0, 255});
        canvas.Present();

        context.reset();   // Qt destroys the context
        EXPECT_EQ(lost, 1);
        EXPECT_TRUE(r.contextLost());
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(device.CanDraw());
        // Nothing of the dead context is touched again; the 2D canvas answers.
        r.Clear();
        device.SetSheet(1, &sheet);
        device.SetPanorama(1, &pano);
        device.SetPanorama(2, nullptr);
        device.DrawScene(frame);
        device.DrawSingleQuads(Mat4::Identity(), {});
        canvas.FillRect(RectI{0, 0, 8, 8}, Color32{255, 0, 0, 255});
        const int pic = canvas.CreatePicture(pano);
        int pw = 0, ph = 0;
        EXPECT_TRUE(canvas.PictureSize(pic, pw, ph));
        canvas.Present();
        r.Resize(80, 60);
        r.ReadFrame();
        canvas.TakeSnapshot();
        EXPECT_EQ(lost, 1);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("without drawing"), std::string::npos) << log;
}

// The play window whose surface moves to another window: Qt destroys the
// surface's context and makes a new one. The game goes on without drawing.
TEST(GlContextLoss, ThePlayWindowRunsOnWithoutDrawing) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs xvfb-run";
    DemoWindow d;
    ASSERT_TRUE(d.Start());
    TForm1& f = d.f();
    ASSERT_NE(f.platform.device, nullptr);
    testing::internal::CaptureStderr();
    QWidget other;
    other.resize(200, 200);
    DXDrawWidget* surface = d.w->surface();
    surface->setParent(&other);
    other.show();
    surface->show();
    // The old context goes when the window system has moved the surface; on a
    // busy machine that takes a while.
    QElapsedTimer waited;
    waited.start();
    while (f.platform.device && waited.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int i = 0; i < 50; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    surface->setParent(d.w.get());
    surface->show();
    for (int i = 0; i < 50; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("without drawing"), std::string::npos) << log;
    EXPECT_EQ(f.platform.device, nullptr);
    EXPECT_EQ(f.platform.canvas, nullptr);
    ASSERT_NE(surface->renderer(), nullptr);
    EXPECT_TRUE(surface->renderer()->contextLost());
    // Frames still run: the game, its scripts and its clock go on.
    const auto before = f.LastTick();
    f.flags.skipIntro = true;
    // A frame without drawing takes well under a millisecond, so the frames
    // are spread over time for the clock to move between them.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(d.w->Tick());
        QThread::msleep(2);
        QApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    EXPECT_NE(f.LastTick(), before);
    d.w->close();
}
