/*
 * Runs the desktop editor. One DesktopPlatform object serves the session as message box, clock and
 * application. The view's GL initialization starts the session once, from the event loop. A 17 ms
 * precise timer then drives session.Frame, pausing while a message box is open and while the
 * program is inactive. When the event loop ends, the timer stops and the session shuts down,
 * before the timer, platform and dialogs it uses go out of scope.
 */
#include "editor/main/EditorApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

#include "common/Text.h"
#include "editor/PlayWindow.h"
#include "editor/main/Ask.h"
#include "editor/main/EditorSession.h"
#include "editor/main/EditorWindow.h"
#include "render/gl/GlRenderer.h"

namespace rw {

namespace {

class DesktopPlatform : public IMessages, public IClock, public IApplication {
public:
    explicit DesktopPlatform(QTimer& timer) : timer_(timer) { clock_.start(); }
    void ShowMessage(const std::string& text) override {
        // The text is converted from Cp1250 to UTF-8, both for stderr and for the box.
        std::fprintf(stderr, "%s\n", Cp1250ToUtf8(text).c_str());
        // No frame runs while the box is open.
        const bool running = timer_.isActive();
        timer_.stop();
        QMessageBox::warning(parent, parent ? parent->windowTitle() : QString(), QString::fromStdString(Cp1250ToUtf8(text)));
        // The timer restarts only if it was running before the box opened.
        if (running) timer_.start();
        // Once the box closes, the view's GL context is made current again, before frames resume.
        if (makeCurrent) makeCurrent();
    }
    // Milliseconds since construction, truncated to 32 bits; the count wraps after about 49.7
    // days.
    uint32_t TickCount() override { return uint32_t(clock_.elapsed()); }
    void Terminate() override {
        status = 1;
        // The close is deferred to the event loop, so it happens after the current call returns.
        // status 1 becomes the exit code unless exec returns nonzero.
        if (parent) QTimer::singleShot(0, parent, [this] { parent->close(); });
    }
    QWidget* parent = nullptr;
    std::function<void()> makeCurrent;
    int status = 0;

private:
    QTimer& timer_;
    QElapsedTimer clock_;
};

// The one start-up sequence, once the view's GL context exists; false when
// start-up failed.
bool StartOnView(EditorSession& session, DesktopPlatform& platform, DXDrawWidget* view, IAudio* audio,
                 const std::string& project, const std::string& openMap) {
    EditorWindow& win = *session.window();
    Platform p;
    p.messages = &platform;
    p.clock = &platform;
    p.app = &platform;
    p.window = &win;
    p.audio = audio;
    view->makeCurrent();
    // Device and canvas are set only for a working renderer; otherwise they keep Platform's
    // defaults.
    if (GlRenderer* r = view->renderer(); r && r->ok()) {
        p.device = &r->device();
        p.canvas = &r->canvas();
        r->onPresent = [view] { view->update(); };
    }
    win.onSurfaceSize = [view](int w, int h) {
        if (GlRenderer* r = view->renderer()) r->Resize(w, h);
    };
    QString why;
    SessionStart start{project, openMap};
    start.holdStillFrames = true;
    const StartResult st = session.Start(start, p, [view] { view->makeCurrent(); }, why);
    if (st == StartResult::MapNotOpened)
        std::fprintf(stderr, "realmwright3d: cannot open map %s: %s\n", openMap.c_str(), qPrintable(why));
    // A map that could not be opened still counts as started; only Failed stops the editor.
    return st != StartResult::Failed;
}

}  // namespace

int RunEditorWindow(const std::string& project, IAudio* audio, const std::string& openMap) {
    // The result is ignored: without the translation, dialogs keep Qt's built-in texts.
    InstallQtHungarian();
    // Declared first, gone last: the session's root reaches them until it goes.
    QTimer timer;
    DesktopPlatform platform(timer);
    DialogAsk ask;
    EditorSession session(ask);
    auto* view = new DXDrawWidget;
    EditorWindow& win = session.SetWindow(std::make_unique<EditorWindow>(session, view));
    platform.parent = ask.parent = &win;
    platform.makeCurrent = [view] { view->makeCurrent(); };
    // 17 ms is about 59 frames a second (1000 / 17 ≈ 58.8).
    timer.setInterval(17);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &win, [&] {
        session.Frame();
        // The GL context is released after each frame.
        view->doneCurrent();
    });
    view->onInitialized = [&] {
        QTimer::singleShot(0, &win, [&] {
            // Start-up waits for the event loop. The started() check keeps a repeated
            // initialization from starting the session twice.
            if (session.started()) return;
            if (!StartOnView(session, platform, view, audio, project, openMap)) {
                platform.status = 1;
                win.close();
                return;
            }
            view->doneCurrent();
            timer.start();
        });
    };
    // The frame timer runs only while the program is the active one.
    bool wasActive = false;
    // Losing activity stops the timer only after the program has been active once. Before that,
    // the timer started by start-up keeps running.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &win, [&](Qt::ApplicationState st) {
        if (st == Qt::ApplicationActive) {
            wasActive = true;
            if (session.started() && !timer.isActive()) timer.start();
        } else if (wasActive) {
            timer.stop();
        }
    });
    win.show();
    const int rc = QApplication::exec();
    timer.stop();
    session.Shutdown();
    // A nonzero code from exec wins; otherwise the platform's status is returned, which is 1 after
    // Terminate or a failed start.
    return rc ? rc : platform.status;
}

}  // namespace rw
