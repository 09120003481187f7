/*
 * Runs the interactive editor window. A precise 17 ms timer drives the frames, and the game form
 * is created only after the GL view has initialized, in a deferred call with the view's context
 * current. DesktopPlatform gives the form messages, a millisecond clock and termination, and it
 * stops the frame timer while a message box is open. The timer stops when the application loses
 * the active state and starts again when it comes back. At exit the form is destroyed with the
 * context current.
 */
#include "editor/EditorApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

#include "common/Text.h"
#include "editor/EditorWindow.h"
#include "editor/PlayWindow.h"
#include "render/gl/GlRenderer.h"
#include "root/Unit1.h"

namespace rw {

namespace {

class DesktopPlatform : public IMessages, public IClock, public IApplication {
public:
    DesktopPlatform(QWidget* parent, QTimer& timer) : parent_(parent), timer_(timer) { clock_.start(); }
    // The message is printed to stderr as UTF-8 and also shown in a warning box. After the box
    // closes, the timer starts again only if it was running, and the view's context is made
    // current again before returning.
    void ShowMessage(const std::string& text) override {
        std::fprintf(stderr, "%s\n", Cp1250ToUtf8(text).c_str());
        // No frame runs while the box is open.
        const bool running = timer_.isActive();
        timer_.stop();
        QMessageBox::warning(parent_, parent_->windowTitle(), QString::fromStdString(Cp1250ToUtf8(text)));
        if (running) timer_.start();
        if (makeCurrent) makeCurrent();
    }
    std::function<void()> makeCurrent;
    // Milliseconds since construction, wrapping at 2^32.
    uint32_t TickCount() override { return uint32_t(clock_.elapsed()); }
    void Terminate() override {
        // The close is deferred to the event loop, so Terminate returns to its caller first;
        // status 1 becomes the exit code when exec returns 0.
        status = 1;
        QTimer::singleShot(0, parent_, [this] { parent_->close(); });
    }
    int status = 0;

private:
    QWidget* parent_;
    QTimer& timer_;
    QElapsedTimer clock_;
};

}  // namespace

int RunEditorWindow(const std::string& project, IAudio* audio, const std::string& openMap) {
    auto* view = new DXDrawWidget;
    EditorWindow win(view);
    QTimer timer;
    DesktopPlatform platform(&win, timer);
    platform.makeCurrent = [view] { view->makeCurrent(); };
    std::unique_ptr<TForm1> form;
    timer.setInterval(17);
    timer.setTimerType(Qt::PreciseTimer);
    // Frames run only once the form exists, and each frame releases the context afterwards.
    QObject::connect(&timer, &QTimer::timeout, &win, [&] {
        if (!form) return;
        win.Frame();
        view->doneCurrent();
    });
    view->onInitialized = [&] {
        // Deferred out of the initialization callback; the form check makes any further
        // initialization call do nothing.
        QTimer::singleShot(0, &win, [&] {
            if (form) return;
            view->makeCurrent();
            Platform p;
            p.messages = &platform;
            p.clock = &platform;
            p.app = &platform;
            p.window = &win;
            p.audio = audio;
            // Without a working renderer, the form gets no device and no canvas.
            if (GlRenderer* r = view->renderer(); r && r->ok()) {
                p.device = &r->device();
                p.canvas = &r->canvas();
                r->onPresent = [view] { view->update(); };
            }
            form = std::make_unique<TForm1>(project, p);
            form->DXDraw1InitializeSurface();
            // A failed start sets exit status 1 and closes the window before the timer ever
            // starts.
            if (!form->ProgramEntry("run_wright3d")) {
                platform.status = 1;
                win.close();
                return;
            }
            win.Attach(*form, [view] { view->makeCurrent(); });
            win.onSurfaceSize = [view](int w, int h) {
                if (GlRenderer* r = view->renderer()) r->Resize(w, h);
            };
            form->FormResize(form->designWidth, form->designHeight);
            // A map that cannot be opened is only reported; the editor keeps running.
            if (!openMap.empty() && !win.OpenMap(QString::fromStdString(openMap)))
                std::fprintf(stderr, "realmwright3d: cannot open map %s\n", openMap.c_str());
            view->doneCurrent();
            timer.start();
        });
    };
    // The frame timer runs only while the program is the active one.
    bool wasActive = false;
    // Losing the active state stops the timer only after the program has been active once, so
    // state changes before the first activation leave the started timer alone.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &win, [&](Qt::ApplicationState st) {
        if (st == Qt::ApplicationActive) {
            wasActive = true;
            if (form && !timer.isActive()) timer.start();
        } else if (wasActive) {
            timer.stop();
        }
    });
    win.show();
    const int rc = QApplication::exec();
    timer.stop();
    if (form) {
        view->makeCurrent();
        form.reset();
        view->doneCurrent();
    }
    // A nonzero code from exec wins; otherwise the status set by Terminate or by a failed start is
    // returned.
    return rc ? rc : platform.status;
}

}  // namespace rw
