#include "editor/headless/EditorRunner.h"

#include <QApplication>
#include <QLabel>
#include <cstdio>
#include <memory>

#include "editor/main/EditorSession.h"
#include "editor/main/EditorWindow.h"
#include "render/gl/GlRenderer.h"
#include "render/gl/HeadlessGl.h"
#include "root/StateDump.h"
#include "root/Unit1.h"

namespace rw {

namespace {

// The pictures asked for at frame `f`: the 3D view's, and the whole window's
// with the last drawn picture in its view.
void TakeShots(const HeadlessOptions& o, HeadlessGl* gl, QLabel* view, QWidget& win, long f) {
    if (gl)
        for (auto& [n, file] : o.screenshots)
            if (n == f && !gl->SaveScreenshot(file)) std::fprintf(stderr, "cannot write screenshot %s\n", file.c_str());
    for (auto& [n, file] : o.windowShots) {
        if (n != f) continue;
        if (gl) {
            Image img = gl->renderer().ReadFrame();
            QImage q(img.rgba.data(), img.width, img.height, img.width * 4, QImage::Format_RGBA8888);
            view->setPixmap(QPixmap::fromImage(q.convertToFormat(QImage::Format_RGB32)));
        }
        if (!win.grab().save(QString::fromStdString(file))) std::fprintf(stderr, "cannot write window picture %s\n", file.c_str());
    }
}

// The game's dump with the editor's part joined to it.
bool WriteDump(const HeadlessOptions& o, EditorSession& session, const ScriptedAsk& ask, long frames) {
    std::string json = DumpState(session.root(), frames);
    if (!json.empty() && json.back() == '}') {
        json.pop_back();
        json += ",\"editor\":" + DumpEditorState(session, ask.modals) + "}";
    }
    return WriteStateDump(o.dumpFile, json);
}

// The script's lines, every one of them on a frame that runs.
bool ReadLines(const HeadlessOptions& o, std::vector<EditorLine>& lines) {
    if (!o.inputFile.empty() && !ReadInputFile(o.inputFile, lines, ParseEditorInput)) return false;
    std::string err;
    if (CheckLineFrames(lines, o.frames, err)) return true;
    std::fprintf(stderr, "%s\n", err.c_str());
    return false;
}

}  // namespace

int RunEditorHeadless(const HeadlessOptions& o) {
    InstallQtHungarian();
    std::vector<EditorLine> lines;
    if (!ReadLines(o, lines)) return 2;
    // Declared before the session: its root reaches them until it goes.
    auto gl = HeadlessGl::Create(800, 600);
    if (!gl)
        std::fprintf(stderr, "no GL context: running without drawing%s\n",
                     o.screenshots.empty() ? "" : "; no screenshots (run under xvfb-run for pictures)");
    ManualClock clock;
    RecordingMessages messages;
    ScriptedAsk ask;
    EditorSession session(ask);
    // The view shows the last drawn picture only for window shots.
    auto* view = new QLabel;
    EditorWindow& win = session.SetWindow(std::make_unique<EditorWindow>(session, view));
    // The editor draws 640 x 480 inside its 973 x 573 window.
    win.onSurfaceSize = [&](int w, int h) { if (gl) gl->renderer().Resize(w, h); };
    // The one start-up sequence, on the offscreen context; the window shows
    // once it succeeded.
    Platform p;
    p.clock = &clock;
    p.messages = &messages;
    p.window = &win;
    if (gl) gl->Attach(p);
    QString why;
    SessionStart start{o.project, o.openMap, o.skipIntro, o.seedSet, o.seed};
    start.testPlayHeadless = true;
    start.testPlayFrames = o.testPlayFrames;
    start.testPlayInput = o.testPlayInput;
    switch (session.Start(start, p, [&] { if (gl) gl->MakeCurrent(); }, why)) {
        case StartResult::Failed: return 1;
        case StartResult::MapNotOpened:
            std::fprintf(stderr, "cannot open map %s: %s\n", o.openMap.c_str(), qPrintable(why));
            return 1;
        case StartResult::Ok: break;
    }
    win.show();
    QApplication::setActiveWindow(&win);
    QApplication::processEvents();
    WidgetScript script(&session, ask);
    bool closed = false;
    QObject::connect(&win, &EditorWindow::closed, [&] { closed = true; });
    TForm1& root = session.root();
    FrameLoopResult run = RunScriptFrames(
        script, lines, o.frames,
        [&](long f) {
            clock.now += static_cast<uint32_t>(o.tick);
            session.Frame();
            TakeShots(o, gl.get(), view, win, f);
        },
        [&] { return closed || root.flags.terminateRequested; });
    if (run.status == 0 && run.linesRun < lines.size()) {
        std::fprintf(stderr, "input line %d: never run: the editor closed at frame %ld\n", lines[run.linesRun].lineNo,
                     run.frames);
        run.status = 2;
    }
    if (!o.dumpFile.empty() && !WriteDump(o, session, ask, run.frames)) return 1;
    if (run.status) return run.status;
    return root.flags.terminateRequested ? 1 : 0;
}

}  // namespace rw
