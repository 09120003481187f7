// realmwright3d: "run_wright3d" opens the editor, anything else plays.
// Without --headless the play window opens; with it the frames run back to
// back (drawn into an offscreen framebuffer when a GL context can be made).
#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "editor/main/EditorApp.h"
#include "editor/headless/EditorRunner.h"
#include "editor/PlayWindow.h"
#include "editor/playtest/WatchSender.h"
#include "media/sdl/SdlAudio.h"
#include "render/gl/HeadlessGl.h"
#include "root/HeadlessGame.h"
#include "root/Unit1.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool headless = false;
    for (auto& a : args) {
        if (a == "--headless") headless = true;
        if (a == "--help" || a == "-h") {
            std::fputs(rw::RunnerUsage(), stdout);
            return 0;
        }
    }
    rw::HeadlessOptions o;
    std::string error;
    if (!rw::ParseHeadlessOptions(args, o, error)) {
        std::fprintf(stderr, "realmwright3d: %s (--help lists the options)\n", error.c_str());
        return 2;
    }
    if (!o.editor && (!o.openMap.empty() || !o.windowShots.empty())) {
        std::fprintf(stderr, "realmwright3d: --open-map and --window-shot belong to the editor (run_wright3d)\n");
        return 2;
    }
    if ((o.editor && o.testPlay) || (!o.testPlay && (!o.startMap.empty() || o.startCellSet || !o.watch.empty()))) {
        std::fprintf(stderr, "realmwright3d: --start-map, --start-cell and --watch belong to --test-play (without run_wright3d)\n");
        return 2;
    }
    if (o.project.empty()) {
        // The project folder is the executable's folder.
        std::string exe = argv[0];
        char buf[4096];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n > 0) { buf[n] = 0; exe = buf; }
        size_t slash = exe.rfind('/');
        o.project = slash == std::string::npos ? "./" : exe.substr(0, slash + 1);
    }
    if (!rw::LooksLikeProject(o.project)) {
        std::fprintf(stderr,
                     "realmwright3d: no game in %s (no gameicon.ico, no maps/); "
                     "point at a game's folder with --project DIR\n",
                     o.project.c_str());
        return 1;
    }
    const bool haveDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        // Qt wants a private runtime folder; make one rather than warn.
        const std::string dir = "/tmp/runtime-" + std::to_string(getuid());
        mkdir(dir.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 0);
    }
    if (headless && o.editor) {
        // The editor's widgets need the widget application.
        if (!haveDisplay && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QApplication app(argc, argv);
        return rw::RunEditorHeadless(o);
    }
    if (headless) {
        // Without a display Qt still starts; GL then fails and the run goes on without drawing.
        if (!haveDisplay && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QGuiApplication app(argc, argv);
        auto gl = rw::HeadlessGl::Create(800, 600);
        // Headless frames do not run in real time, so nothing is played
        // aloud: SDL's silent "dummy" driver mixes the same channels
        // (SDL_AUDIODRIVER chooses another). Without any driver the run goes
        // on with a silent output.
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        rw::SdlAudio audio(driver && *driver ? "" : "dummy");
        // A headless play test tells the editor's watch list every 15 frames
        // (a quarter of a second of game time) and after the last one.
        std::unique_ptr<rw::WatchSender> watch;
        if (!o.watch.empty()) watch = std::make_unique<rw::WatchSender>(QString::fromStdString(o.watch));
        auto feed = [&](rw::TForm1& form, long frame) {
            if (watch && (frame % 15 == 14 || frame + 1 == o.frames)) watch->Send(form, true);
        };
        return rw::RunHeadless(o, gl.get(), audio.IsOpen() ? &audio : nullptr, feed);
    }
    if (!haveDisplay && !std::getenv("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "realmwright3d: no display for the game window; use --headless (under xvfb-run for pictures)\n");
        return 2;
    }
    QApplication app(argc, argv);
    const QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal") {
        // These platforms cannot compose a GL surface into a window (Qt
        // crashes trying): the game runs headless there.
        std::fprintf(stderr, "realmwright3d: the %s platform cannot show the game window; use --headless\n",
                     qPrintable(platform));
        return 2;
    }
    // The sound card, or SDL's "dummy" driver when none opens; without any
    // driver the game plays silently.
    rw::SdlAudio audio;
    if (!audio.IsOpen()) std::fprintf(stderr, "realmwright3d: no sound output; playing silently\n");
    if (o.editor) return rw::RunEditorWindow(o.project, audio.IsOpen() ? &audio : nullptr, o.openMap);
    rw::PlayWindow w(o.project, "", audio.IsOpen() ? &audio : nullptr);
    if (o.testPlay) w.SetTestPlay(o.startMap, o.startCellSet, o.startCell, o.watch);
    w.show();
    int rc = app.exec();
    return rc ? rc : w.exitStatus();
}
