/*
 * Hosts the game in a window: PlayWindow owns the drawing surface and, once that surface's GL
 * context exists, builds the root object with the window as its messages, clock, application and
 * window platform, then drives it from a 17 ms timer. DXDrawWidget draws nothing itself; each
 * frame renders into the GlRenderer's framebuffer and paintGL blits that picture, scaled in
 * proportion and centred, onto the widget. Key events from the window or the surface pass through
 * HandleKey, which maps them to logical keys for the root object. Calls into the root object are
 * bracketed by makeCurrent/doneCurrent, and inFrame_ keeps calls made during a frame from
 * releasing the context that frame still needs.
 */
#include "editor/PlayWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QSurfaceFormat>
#include <cstdio>

#include "common/Text.h"
#include "editor/debugger/DebuggerWindow.h"
#include "editor/playtest/WatchSender.h"
#include "root/Debugger.h"
#include "render/gl/GlRenderer.h"
#include "root/Unit1.h"

namespace rw {

// Arrow keys map directly. The digits 8, 2, 4 and 6 count as arrows only with the keypad modifier,
// so a main-row 8 gives nullopt. Any key not listed, including Alt or Shift on their own, gives
// nullopt and is left to Qt.
std::optional<Key> LogicalKey(int k, Qt::KeyboardModifiers mods) {
    const bool pad = mods & Qt::KeypadModifier;
    switch (k) {
        case Qt::Key_Up: return Key::Up;
        case Qt::Key_Down: return Key::Down;
        case Qt::Key_Left: return Key::Left;
        case Qt::Key_Right: return Key::Right;
        case Qt::Key_8: if (pad) return Key::Up; break;
        case Qt::Key_2: if (pad) return Key::Down; break;
        case Qt::Key_4: if (pad) return Key::Left; break;
        case Qt::Key_6: if (pad) return Key::Right; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: return Key::Enter;
        case Qt::Key_Escape: return Key::Escape;
        case Qt::Key_PageUp: return Key::PageUp;
        case Qt::Key_PageDown: return Key::PageDown;
        case Qt::Key_Delete: return Key::Delete;
        case Qt::Key_F2: return Key::F2;
        case Qt::Key_K: return Key::K;
        case Qt::Key_J: return Key::J;
        case Qt::Key_H: return Key::H;
        case Qt::Key_L: return Key::L;
        case Qt::Key_Control: return Key::Ctrl;
        default: break;
    }
    return std::nullopt;
}

// ---- the drawing surface -------------------------------------------------------

DXDrawWidget::DXDrawWidget(QWidget* parent) : QOpenGLWidget(parent) {
    // Asks for an OpenGL 3.3 core context with a 24-bit depth buffer. Strong focus lets the
    // surface receive key presses, which the window's event filter then takes.
    QSurfaceFormat fmt;
    fmt.setRenderableType(QSurfaceFormat::OpenGL);
    fmt.setVersion(3, 3);
    fmt.setProfile(QSurfaceFormat::CoreProfile);
    fmt.setDepthBufferSize(24);
    setFormat(fmt);
    setFocusPolicy(Qt::StrongFocus);
}

DXDrawWidget::~DXDrawWidget() {
    // The renderer holds GL objects, so it is destroyed with this widget's context current.
    makeCurrent();
    renderer_.reset();
    doneCurrent();
}

void DXDrawWidget::initializeGL() {
    // Qt makes a new context when it has destroyed the first one (the widget
    // moved to another window, say). The program was told to stop drawing
    // then and holds the old renderer: keep it, and keep running without
    // drawing.
    if (renderer_) return;
    // The renderer starts at the default 800 x 600 surface size. A renderer that is not ok is
    // still kept, and StartUp then gives the root object no device or canvas.
    renderer_ = std::make_unique<GlRenderer>(surfaceW_, surfaceH_);
    if (!renderer_->ok()) std::fprintf(stderr, "realmwright3d: the OpenGL 3.3 surface could not be set up\n");
    // Reached only for the first context, since a later one returns above, so StartUp is scheduled
    // at most once from here.
    if (onInitialized) onInitialized();
}

void DXDrawWidget::paintGL() {
    QOpenGLExtraFunctions* gl = context()->extraFunctions();
    const qreal dpr = devicePixelRatioF();
    // The widget size is in device-independent pixels; multiplying by the device pixel ratio gives
    // the framebuffer's real pixel size.
    const int ww = int(width() * dpr), wh = int(height() * dpr);
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, defaultFramebufferObject());
    gl->glViewport(0, 0, ww, wh);
    // The whole widget is cleared to black first, so the bars beside a proportional picture stay
    // black, and so does the whole area when there is no working renderer.
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    if (!renderer_ || !renderer_->ok()) return;
    const int sw = renderer_->Width(), sh = renderer_->Height();
    // The picture keeps its proportions, centred.
    double scale = std::min(double(ww) / sw, double(wh) / sh);
    // For example, a 1920 x 1080 screen with an 800 x 600 picture gives scale min(2.4, 1.8) = 1.8,
    // a 1440 x 1080 picture at dx 240, dy 0. Only an exact 1:1 size blits with GL_NEAREST; any
    // other size is filtered linearly.
    const int dw = int(sw * scale), dh = int(sh * scale);
    const int dx = (ww - dw) / 2, dy = (wh - dh) / 2;
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, renderer_->framebuffer());
    gl->glBlitFramebuffer(0, 0, sw, sh, dx, dy, dx + dw, dy + dh, GL_COLOR_BUFFER_BIT,
                          (dw == sw && dh == sh) ? GL_NEAREST : GL_LINEAR);
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, defaultFramebufferObject());
}

// ---- the window ----------------------------------------------------------------

PlayWindow::PlayWindow(std::string project, std::string firstParam, IAudio* audio)
    : project_(std::move(project)), firstParam_(std::move(firstParam)), audio_(audio) {
    setWindowTitle(QString::fromUtf8(kGameTitle));
    dxdraw_ = new DXDrawWidget(this);
    dxdraw_->installEventFilter(this);
    // StartUp runs on a later pass of the event loop, after initializeGL has returned, with the
    // renderer already in place.
    dxdraw_->onInitialized = [this] { QTimer::singleShot(0, this, &PlayWindow::StartUp); };
    // Starts in the fixed 800 x 600 play layout; StartUp switches to the editor layout only if the
    // root object chose editor mode.
    ApplyMode(false);
    // TickCount counts milliseconds from this start, that is, since the window was built.
    clock_.start();
    timer_.setInterval(17);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    // wasActive_ keeps a deactivation that comes before the first activation from doing anything.
    // After that, leaving the program releases held keys and stops frames, and coming back
    // restarts the timer only once the root object exists and no message box is open.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        // The frame timer runs only while the program is the active one.
        if (s == Qt::ApplicationActive) {
            wasActive_ = true;
            if (form_ && !modal_ && !timer_.isActive()) timer_.start();
        } else if (wasActive_) {
            ReleaseAllKeys();
            timer_.stop();
        }
    });
}

PlayWindow::~PlayWindow() {
    // Timers stop first, so no frame or watch send runs during tear-down. The debugger window and
    // watch sender go before the debugger, which goes before the root object it was built from.
    // The renderer callbacks capture this window, so they are cleared, and the root object is
    // destroyed with the context current.
    timer_.stop();
    watchTimer_.stop();
    delete debugWin_;
    debugWin_ = nullptr;
    watch_.reset();
    debugger_.reset();
    if (GlRenderer* r = dxdraw_->renderer()) {
        r->onContextLost = nullptr;
        r->onPresent = nullptr;
    }
    if (form_) {
        dxdraw_->makeCurrent();
        form_.reset();
        dxdraw_->doneCurrent();
    }
}

// The form_ check makes this run once. Device and canvas are handed over only when the renderer
// works; otherwise the root object runs without them. onPresent asks the widget to repaint after a
// frame, and onContextLost drops device and canvas through StopDrawing.
void PlayWindow::StartUp() {
    if (form_) return;
    GlRenderer* r = dxdraw_->renderer();
    dxdraw_->makeCurrent();
    Platform p;
    p.messages = this;
    p.clock = this;
    p.app = this;
    p.window = this;
    p.audio = audio_;
    if (r && r->ok()) {
        p.device = &r->device();
        p.canvas = &r->canvas();
        r->onPresent = [this] { dxdraw_->update(); };
        r->onContextLost = [this] { StopDrawing(); };
    }
    form_ = std::make_unique<TForm1>(project_, p);
    // The test-play settings from SetTestPlay must reach the root object before ChooseStartMode
    // runs below.
    if (testPlay_) form_->testPlay = TForm1::TestPlayStart{testMap_, testCellSet_, testCell_};
    debugger_ = std::make_unique<GameDebugger>(*form_);
    const QString icon = QString::fromStdString(form_->ProjectPath("gameicon.ico"));
    if (QFileInfo::exists(icon)) setWindowIcon(QIcon(icon));
    setWindowTitle(QString::fromStdString(Cp1250ToUtf8(form_->GameTitle())) +
                   (testPlay_ ? QStringLiteral(" - Tesztjáték") : QString()));
    form_->DXDraw1InitializeSurface();
    const bool ok = form_->ChooseStartMode(firstParam_);
    dxdraw_->doneCurrent();
    // A refused start, or a terminate request during start-up, sets exit status 1 and closes on
    // the next event-loop pass without ever starting the frame timer.
    if (!ok || form_->flags.terminateRequested) {
        exitStatus_ = 1;
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    if (form_->flags.editorMode) {
        // The editor keeps its surface inside the window, sized with it.
        ApplyMode(true);
        dxdraw_->makeCurrent();
        form_->FormResize(width(), height());
        dxdraw_->doneCurrent();
    }
    timer_.start();
    // watchName_ is non-empty only after SetTestPlay was given a socket name.
    if (!watchName_.empty()) {
        // The editor's watch list hears of the game four times a second.
        watch_ = std::make_unique<WatchSender>(QString::fromStdString(watchName_));
        watchTimer_.setInterval(250);
        connect(&watchTimer_, &QTimer::timeout, this, [this] {
            if (form_ && watch_) watch_->Send(*form_);
        });
        watchTimer_.start();
    }
    emit started();
}

void PlayWindow::SetTestPlay(const std::string& map, bool cellSet, const std::array<int, 3>& cell,
                             const std::string& watch) {
    testPlay_ = true;
    testMap_ = map;
    testCellSet_ = cellSet;
    testCell_ = cell;
    watchName_ = watch;
    setWindowTitle(QStringLiteral("Tesztjáték"));
}

void PlayWindow::ToggleDebugger() {
    if (!debugger_) return;
    // Created lazily as a child of this window. F9 alternates between hiding it and showing it,
    // and showing also raises it above other windows.
    if (!debugWin_) debugWin_ = new DebuggerWindow(*debugger_, this);
    if (debugWin_->isVisible()) {
        debugWin_->hide();
        return;
    }
    debugWin_->show();
    debugWin_->raise();
}

void PlayWindow::StopDrawing() {
    // Frames go on as without a GL context: everything but the drawing.
    if (!form_) return;
    form_->platform.device = nullptr;
    form_->platform.canvas = nullptr;
}

void PlayWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (!form_) return;
    if (form_->flags.editorMode) {
        // In editor mode the root object lays out its controls for the new window size with the
        // context current; in play mode the surface simply fills the window. doneCurrent is
        // skipped inside a frame because the running frame still needs the context.
        dxdraw_->makeCurrent();
        form_->FormResize(width(), height());
        if (!inFrame_) dxdraw_->doneCurrent();
    } else {
        dxdraw_->setGeometry(rect());
    }
}

bool PlayWindow::Tick() {
    // Skipped, returning false, while a frame is already running, while a message box is open, or
    // before StartUp. The close that a stop or close request asks for is queued for after the
    // frame, on the next event-loop pass.
    if (inFrame_ || modal_ || !form_) return false;
    inFrame_ = true;
    dxdraw_->makeCurrent();
    // What the debugger changed applies before this frame.
    if (debugger_) debugger_->ApplyPending();
    form_->DXTimerTimer();
    dxdraw_->doneCurrent();
    inFrame_ = false;
    if (form_->flags.terminateRequested || form_->flags.closeRequested) {
        timer_.stop();
        QTimer::singleShot(0, this, [this] { close(); });
    }
    return true;
}

void PlayWindow::ShowMessage(const std::string& text) {
    // No frame runs while the box is open.
    const bool running = timer_.isActive();
    timer_.stop();
    modal_ = true;
    std::fprintf(stderr, "%s\n", Cp1250ToUtf8(text).c_str());
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(Cp1250ToUtf8(text)));
    modal_ = false;
    if (running) timer_.start();
    // When called from inside a frame, the context is made current again so the rest of that frame
    // can still draw.
    if (inFrame_) dxdraw_->makeCurrent();
}

void PlayWindow::Terminate() {
    // Sets exit status 1 like a failed start and closes on the next event-loop pass.
    exitStatus_ = 1;
    timer_.stop();
    QTimer::singleShot(0, this, [this] { close(); });
}

void PlayWindow::ApplyMode(bool editor) {
    if (editor) {
        // The limits are cleared first so that the fixed 800 x 600 play size does not block the
        // 973 x 573 resize; the minimum is then set to that size. The editor keeps the surface at
        // 312, 48 at 640 x 480.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(973, 573);
        setMinimumSize(973, 573);
        dxdraw_->setGeometry(312, 48, 640, 480);
    } else {
        setFixedSize(800, 600);
        dxdraw_->setGeometry(0, 0, 800, 600);
    }
}

void PlayWindow::SetFullScreen(bool on) {
    if (on) {
        // Full screen lifts the limits that setFixedSize left, hides the cursor and stretches the
        // surface over the screen; paintGL keeps the picture's proportions. Leaving it restores
        // the layout of the current mode. Focus returns to the surface in both cases so keys keep
        // arriving.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setCursor(Qt::BlankCursor);
        showFullScreen();
        dxdraw_->setGeometry(rect());
    } else {
        unsetCursor();
        showNormal();
        ApplyMode(form_ ? form_->flags.editorMode : false);
    }
    dxdraw_->setFocus();
}

void PlayWindow::SetSurfaceSize(int width, int height) {
    if (GlRenderer* r = dxdraw_->renderer()) {
        dxdraw_->makeCurrent();
        // This is the picture size, not the widget size; in editor mode the widget follows it at
        // its fixed 312, 48 position.
        r->Resize(width, height);
    }
    if (form_ && form_->flags.editorMode) dxdraw_->setGeometry(312, 48, width, height);
}

bool PlayWindow::HandleKey(QKeyEvent* e, bool down) {
    // Returns true when the key was used, so the caller stops Qt's default handling. Alt+Enter and
    // F9 act on the first press only and also swallow their repeats and releases.
    if (!form_) return false;
    if (down && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & Qt::AltModifier)) {
        if (!e->isAutoRepeat()) {
            dxdraw_->makeCurrent();
            form_->ToggleFullScreen();
            if (!inFrame_) dxdraw_->doneCurrent();
        }
        return true;
    }
    if (e->key() == Qt::Key_F9) {
        if (down && !e->isAutoRepeat()) ToggleDebugger();
        return true;
    }
    auto k = LogicalKey(e->key(), e->modifiers());
    if (!k) return false;
    if (e->isAutoRepeat()) {
        // A held key repeats as more key-downs (with fixed controls each one
        // turns the hero again); the key stays held between them, so the
        // releases the window system puts between repeats are not releases.
        if (down) form_->FormKeyDown(*k);
        return true;
    }
    if (down) form_->FormKeyDown(*k);
    else form_->FormKeyUp(*k);
    return true;
}

void PlayWindow::ReleaseAllKeys() {
    // Keys released while another window has the keyboard never reach us:
    // let go of all of them, so the hero does not walk on alone. Only the
    // states change; what a key-up does (the editor's Delete) was not done
    // by the user here.
    if (!form_) return;
    form_->keys = KeyboardState{};
    form_->camera.lastKey = 0;
}

bool PlayWindow::event(QEvent* e) {
    // Deactivating this window releases keys even while the application as a whole stays active,
    // for instance when another window of the program, such as the debugger, takes focus.
    if (e->type() == QEvent::WindowDeactivate) ReleaseAllKeys();
    return QWidget::event(e);
}

void PlayWindow::keyPressEvent(QKeyEvent* e) {
    if (!HandleKey(e, true)) QWidget::keyPressEvent(e);
}

void PlayWindow::keyReleaseEvent(QKeyEvent* e) {
    if (!HandleKey(e, false)) QWidget::keyReleaseEvent(e);
}

bool PlayWindow::eventFilter(QObject* o, QEvent* e) {
    // Key events aimed at the surface, which has strong focus, are handled as the window's own;
    // keys HandleKey does not use go on to the surface. A surface that loses focus releases all
    // keys.
    if (o == dxdraw_ && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease))
        return HandleKey(static_cast<QKeyEvent*>(e), e->type() == QEvent::KeyPress);
    if (o == dxdraw_ && e->type() == QEvent::FocusOut) ReleaseAllKeys();
    return QWidget::eventFilter(o, e);
}

void PlayWindow::closeEvent(QCloseEvent* e) {
    // Frames stop and the debugger hides, but the root object lives on until the destructor.
    timer_.stop();
    if (debugWin_) debugWin_->hide();
    e->accept();
}

}  // namespace rw

#include "moc_PlayWindow.cpp"
