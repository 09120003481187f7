// The frame timer's tick, the intro, the editor overlay and the surface set-up.
#include <algorithm>
#include <cmath>

#include "common/Numbers.h"
#include "common/Text.h"
#include "render/DrawWorld.h"
#include "root/FrameLoop.h"
#include "render/Render.h"
#include "runtime/Functionform.h"
#include "runtime/gmenu.h"
#include "script/ScriptUnit.h"
#include "root/Unit1.h"

namespace rw {

// Ctrl walk-through is recomputed on every call, before the events are updated, so it lasts only
// while Ctrl stays down during a play test.
void TForm1::UpdateEvents() {
    // In a play test Ctrl lets the hero through whatever blocks it.
    flags.walkThrough = flags.testPlay && keys.isDown(Key::Ctrl);
    functions().UpdateEvents();
}

void TForm1::Kamera() {
    // The hero is passed only when hero.event names a valid event; it is -1 until a loaded map
    // makes one, and then the camera gets nullptr.
    CameraStep(camera, game.world.validEvent(hero.event) ? &game.world.events[size_t(hero.event)] : nullptr, MasterTik,
               flags.editorMode);
}

// Counts frames over a window of at least 1000 ms, then sets fps to frames per second rounded
// half-even. For example, 61 frames in 1017 ms gives 61000/1017 = 59.98, so 60. Unsigned
// subtraction keeps the span right across a tick-count wrap.
void TForm1::UpdateFps(uint32_t now) {
    RenderState& rs = *render;
    ++rs.fpsFrames;
    const uint32_t span = now - rs.fpsWindowStart;
    if (span >= 1000) {
        rs.fps = int(RoundHalfEven(rs.fpsFrames * 1000.0 / span));
        rs.fpsFrames = 0;
        rs.fpsWindowStart = now;
    }
}

// One frame: the clock, the intro or title screen, scripts, input and camera, then the world, the
// canvas layers, the message box and the overlay, and one Present. The early returns skip Present,
// either because the step already presented or because a held frame keeps the screen as it is.
void TForm1::DXTimerTimer() {
    IRenderDevice* dev = platform.device;
    ICanvas* canvas = platform.canvas;
    RenderState& rs = *render;
    // Without a device at all (headless without GL) everything but the
    // drawing runs.
    if (dev && !dev->CanDraw()) return;
    rs.drawCount = 0;
    // A frame that may be held clears the surface only once it draws: a
    // held frame leaves the picture on the screen as it is.
    const bool mayHold = flags.holdStillFrames && flags.editorMode;
    // Guards the lambda so the device is cleared at most once per frame, whichever branch asks
    // first.
    bool cleared = false;
    auto clear = [&] {
        if (dev && !cleared) dev->Clear();
        cleared = true;
    };
    if (!mayHold) clear();

    const uint32_t now = platform.clock->TickCount();
    const int32_t elapsed = static_cast<int32_t>(now - lastTick_);
    lastTick_ = now;
    // MasterTik is the frame's step in milliseconds for everything after it, kept within 17..60. A
    // 5 ms frame counts 17 and a 100 ms stall counts 60. A clock that steps backwards makes
    // elapsed negative, which also gives 17.
    MasterTik = elapsed < 17 ? 17 : (elapsed > 60 ? 60 : elapsed);
    UpdateFps(now);

    // Until the intro is done nothing of the game runs; IntroStep presents its own picture, so
    // this frame returns.
    if (!rs.intro.done) {
        if (flags.skipIntro) {
            rs.intro.done = true;
        } else {
            clear();
            IntroStep();
            return;
        }
    }
    // menu is a reference, so the check after the scripts sees a gameRunning that the scripts
    // changed this frame.
    const MenuFlags& menu = gamemenu();
    if (menu.gameRunning) scriptRun().RunScriptsFrame(MasterTik);
    if (!menu.gameRunning) {
        clear();
        MusicFrame();
        DrawTitleScreen();
        DrawCovers();
        if (canvas) canvas->Present();
        return;
    }
    // Render states (white ambient light, no culling, depth test and writes,
    // colour key) are set by the device for every scene it draws.
    if (!menu.menuOpen) ToneFrame();
    MusicFrame();
    // The world only moves and draws once the three sheets and the grid are ready and no menu is
    // open; otherwise the surface is just cleared.
    if (ready.textures && ready.grid && !menu.menuOpen) {
        UpdateEvents();
        iranyitas();
        Kamera();
        if (mayHold) {
            // The scene is built first because StillFrame compares this frame's signature with the
            // one last shown.
            rs.scene.Build(GameScene(*this), rs.animations, rs.frame);
            if (StillFrame(now)) return;   // the picture on the screen stays
            clear();
            if (dev) dev->DrawScene(rs.frame);
        } else {
            DrawWorld();
        }
    } else {
        // Forgets the shown picture, so the first world frame after a menu or a load is always
        // drawn.
        rs.shownValid = false;
        clear();
    }
    DrawPictures();
    DrawCovers();
    if (menu.menuOpen) DrawGameMenu();
    else if (menu.menuOpening) TakeMenuSnapshot();
    if (!MessageQueueEmpty()) {
        // The canvas is released before the message box draws on it.
        if (canvas) canvas->Release();
        DrawMessageBox();
    }
    // The overlay is drawn last, so its text sits above the world, pictures, covers, menu and
    // message box.
    if (flags.editorMode) DrawEditorOverlay();
    if (canvas) canvas->Present();
}

// Whether this frame would draw the picture already shown: the same scene,
// nothing on the canvas that moves (pictures, fading covers, messages, a
// menu), and the overlay's figures less than a second old.
bool TForm1::StillFrame(uint32_t now) {
    RenderState& rs = *render;
    // The frame is held only if the canvas is steady as well: each cover is fully on (level 255)
    // or fully off (0), and no picture 1..kPictureCount is shown.
    const uint64_t sig = FrameSignature(rs.frame);
    const Tfunctions& fx = functions();
    bool canvasStill = MessageQueueEmpty() && !gamemenu().menuOpening &&
                       (fx.fadeCover ? fx.fadeLevel >= 255 : fx.fadeLevel <= 0) &&
                       (fx.flashCover ? fx.flashLevel >= 255 : fx.flashLevel <= 0);
    for (int i = 1; canvasStill && i <= kPictureCount; ++i) canvasStill = !fx.pictures[size_t(i)].shown();
    // shownAt moves only when a frame is really drawn, so a still scene is redrawn at least once a
    // second and the overlay's FPS and position catch up.
    if (canvasStill && rs.shownValid && sig == rs.shownSignature && now - rs.shownAt < 1000) {
        ++rs.heldFrames;
        return true;
    }
    rs.shownSignature = sig;
    rs.shownAt = now;
    rs.shownValid = true;
    return false;
}

// Fades the two intro pictures in and out by alpha. A fully opaque picture holds 1200 ms and then
// fades out; a fully transparent one waits 600 ms, advances index and fades in the next. After the
// second picture, done is set and the screen is cleared.
void TForm1::IntroStep() {
    RenderState& rs = *render;
    IntroState& in = rs.intro;
    ICanvas* canvas = platform.canvas;
    if (canvas) canvas->Release();
    // The fade moves by 0.8 per millisecond of MasterTik. At 17 ms the step is round(13.6) = 14,
    // so a fade-in from 0 reaches 255 on its 19th frame (18 × 14 = 252).
    const int step = int(RoundHalfEven(0.8 * MasterTik));
    if (in.hold > 0) {
        // The subtraction is done in int, so a hold shorter than the tick ends at 0 instead of
        // wrapping the uint16_t.
        if (in.hold - MasterTik > 0) {
            in.hold = uint16_t(in.hold - MasterTik);
        } else {
            in.hold = 0;
            in.fadingIn = !in.fadingIn;
        }
    }
    if (in.fadingIn && in.hold == 0 && in.alpha < 255) {
        if (in.alpha + step < 255) {
            in.alpha = uint8_t(in.alpha + step);
        } else {
            in.alpha = 255;
            in.hold = 1200;
        }
    }
    if (!in.fadingIn && in.hold == 0 && in.alpha > 0) {
        if (in.alpha - step > 0) {
            in.alpha = uint8_t(in.alpha - step);
        } else {
            in.alpha = 0;
            in.hold = 600;
            ++in.index;
            if (in.index >= 2) {
                in.done = true;
                if (platform.device) platform.device->Clear();
                if (canvas) {
                    canvas->Release();
                    canvas->Present();
                }
                return;
            }
        }
    }
    if (!canvas) return;
    // The intro pictures belong to a canvas, so they are made again whenever the canvas pointer
    // changes.
    if (rs.introCanvas != canvas) {
        for (int i = 0; i < 2; ++i) rs.introPictures[size_t(i)] = canvas->CreatePicture(MakeIntroPicture(i));
        rs.introCanvas = canvas;
    }
    // The picture is stretched over 800 × 600 with opacity alpha/255.
    canvas->DrawPicture(rs.introPictures[size_t(in.index)], RectI{}, RectF{0, 0, 800, 600}, in.alpha / 255.0);
    canvas->Release();
    canvas->Present();
}

void TForm1::DrawEditorOverlay() {
    ICanvas* canvas = platform.canvas;
    if (!canvas) return;
    const RenderState& rs = *render;
    const Camera& c = camera;
    FontStyle font;
    font.family = "Comic Sans MS";
    font.pointSize = 10;
    font.color = Color32{255, 255, 255, 255};
    static const char* const kDirs[4] = {"Irany: Dél", "Irany: Kelet", "Irany: Észak", "Irany: Nyugat"};
    // Positions are divided by 16, the world units per cell. FormCreate puts the eye 64 units,
    // four cells, behind the look point. viewDir & 3 keeps any direction in the table: 6 picks the
    // third name.
    const std::string lines[8] = {
        "Draw: " + std::to_string(rs.drawCount),
        "FPS: " + std::to_string(rs.fps),
        "Z: " + std::to_string(RoundHalfEven(-(c.T.v / 16) - c.L.v / 2)),
        "X: " + std::to_string(RoundHalfEven(c.T.x / 16)),
        "Y: " + std::to_string(RoundHalfEven(c.T.z / 16)),
        Hu(kDirs[c.viewDir & 3]),
        "MasterTik: " + std::to_string(MasterTik),
        "D: " + std::to_string(c.viewDir),
    };
    for (int i = 0; i < 8; ++i) canvas->DrawText(8, 16 + 16 * i, lines[i], font);
    canvas->Release();
}

void TForm1::DXDraw1InitializeSurface() {
    RenderState& rs = *render;
    rs.projection = ProjectionMatrix();
    // reloading lets LoadChipset load a sheet again even when its name is unchanged and the editor
    // is off.
    rs.reloading = true;
    LoadChipset(game.world.settings.animation.str(), 2);
    LoadChipset(game.world.settings.charset.str(), 1);
    LoadChipset(game.world.settings.chipset.str(), 0);
    rs.reloading = false;
    // A new surface has no textures: the sky box comes back with the sheets.
    if (platform.device && ready.skyBox) LoadSkyBox(rs.panoramaNames);
    rs.scene.Reset();
}

void TForm1::FormResize(int width, int height) {
    // Only the editor resizes the surface: 640 × 480 grown by the window's distance from the
    // design size. For example, +100 wide and +50 high gives 740 × 530. Any height over 600 gives
    // 800 × 600.
    if (!flags.editorMode) return;
    const int dW = std::abs(width - kDesignWidth), dH = std::abs(height - kDesignHeight);
    int w = 640 + dW, h = 480 + dH;
    if (h > 600) {
        w = 800;
        h = 600;
    }
    if (platform.window) platform.window->SetSurfaceSize(w, h);
}

SceneInput GameScene(const TForm1& f) {
    // The input holds pointers into f, so it is valid only while f and its world are; kNoTemplate
    // is static so its pointer never dangles.
    SceneInput in;
    in.grid = &f.game.world.grid;
    in.events = &f.game.world.events;
    in.cells = &f.game.world.cells;
    in.animations = f.game.db ? &f.game.db->animations : nullptr;
    in.lightPercent = f.game.lightPercent;
    in.opaqueTiles = &f.render->opaqueTiles;
    in.panoramas = f.render->panoramaLoaded;
    in.skyBox = f.ready.skyBox;
    in.camera = &f.camera;
    in.projection = f.render->projection;
    in.masterTik = f.MasterTik;
    in.editorMode = f.flags.editorMode;
    // Without the editor's tools (a bare editor-mode root) the cursor shows
    // an empty template.
    static const Appearance kNoTemplate;
    // The cursor shows in editor mode when there are no editor tools or when the tools say it is
    // shown.
    in.cursor = f.flags.editorMode && (!f.editorCursor || f.editorCursor->CursorShown());
    in.templatePreview = f.editorCursor ? &f.editorCursor->TemplatePreview() : &kNoTemplate;
    in.holdingEvent = f.editorCursor && f.editorCursor->HoldingEvent();
    return in;
}

void TForm1::DrawWorld() {
    RenderState& rs = *render;
    // The scene is built even without a device, so a headless run still does the scene work.
    rs.scene.Build(GameScene(*this), rs.animations, rs.frame);
    if (platform.device) platform.device->DrawScene(rs.frame);
}

}  // namespace rw
