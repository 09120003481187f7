#include "editor/headless/FrameLoop.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>

#include "editor/headless/WidgetScript.h"

namespace rw {

namespace {

// A dialog still showing when the script ends is closed unanswered.
void CloseModals() {
    for (QWidget* m; (m = QApplication::activeModalWidget()) != nullptr;) {
        if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
        else m->close();
        if (QApplication::activeModalWidget() == m) m->hide();
    }
}

}  // namespace

FrameLoopResult RunScriptFrames(WidgetScript& script, const std::vector<EditorLine>& lines, long frames,
                                const std::function<void(long)>& runFrame, const std::function<bool()>& stop) {
    // Frames are steps of the event loop, so that a modal dialog opened by a
    // line (its own event loop) keeps the frames and the input lines running
    // until a line closes it.
    FrameLoopResult r;
    size_t& next = r.linesRun;
    QEventLoop loop;
    bool done = false;
    std::vector<QWidget*> running;   // the modal widget showing when each running step began
    auto finish = [&] {
        if (done) return;
        done = true;
        CloseModals();
        loop.quit();
    };
    // Each step first schedules the next one (a timer of its own, which a
    // dialog's event loop also runs).
    std::function<void()> step;
    auto schedule = [&] { QTimer::singleShot(0, &loop, [&] { step(); }); };
    step = [&] {
        if (done) return;
        // Events handled inside a step do not start another one, unless a
        // modal dialog opened since (it waits for later lines): later.
        QWidget* modal = QApplication::activeModalWidget();
        if (!running.empty() && (!modal || modal == running.back())) return schedule();
        if (r.frames >= frames || (stop && stop())) return finish();
        schedule();
        running.push_back(modal);
        struct Pop {
            std::vector<QWidget*>& r;
            ~Pop() { r.pop_back(); }
        } pop{running};
        const long f = r.frames;
        // A later step ran this frame while a dialog showed: this one is over.
        auto overtaken = [&] { return done || r.frames != f; };
        script.ReleaseKeys(f);
        while (next < lines.size() && lines[next].frame <= f) {
            const EditorLine& l = lines[next++];
            std::string err;
            if (!script.Run(l, err)) {
                std::fprintf(stderr, "input line %d: %s\n", l.lineNo, Shown(err).c_str());
                r.status = 2;
                return finish();
            }
            if (overtaken()) return;
            QApplication::processEvents();
            if (overtaken()) return;
        }
        QApplication::processEvents();
        if (overtaken()) return;
        if (runFrame) runFrame(f);
        r.frames = f + 1;
    };
    schedule();
    loop.exec();
    return r;
}

}  // namespace rw
