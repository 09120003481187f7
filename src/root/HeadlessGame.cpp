#include "root/HeadlessGame.h"

#include <cstdio>
#include <map>

#include "root/StateDump.h"
#include "root/Unit1.h"

namespace rw {

int RunHeadless(const HeadlessOptions& o, IHeadlessRenderer* renderer, IAudio* audio) {
    std::vector<KeyEvent> keys;
    if (!o.inputFile.empty() && !ReadInputFile(o.inputFile, keys, ParseInputFile)) return 2;
    std::multimap<long, KeyEvent> byFrame;
    for (auto& k : keys) byFrame.emplace(k.frame, k);

    ManualClock clock;
    Platform p;
    p.clock = &clock;
    p.audio = audio;
    if (renderer) renderer->Attach(p);
    TForm1 form(o.project.empty() ? "./" : o.project, p);
    if (o.seedSet) form.game.rng.seed(o.seed);
    form.flags.skipIntro = o.skipIntro;
    form.DXDraw1InitializeSurface();
    // A failed start-up has already said why, once.
    if (!form.ProgramEntry(o.editor ? "run_wright3d" : "")) return 1;
    if (!renderer)
        std::fprintf(stderr, "no GL context: running without drawing%s\n",
                     o.screenshots.empty() ? "" : "; no screenshots (run under xvfb-run for pictures)");
    long frame = 0;
    for (; frame < o.frames && !form.flags.terminateRequested && !form.flags.closeRequested; ++frame) {
        auto range = byFrame.equal_range(frame);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second.down) form.FormKeyDown(it->second.key);
            else form.FormKeyUp(it->second.key);
        }
        clock.now += static_cast<uint32_t>(o.tick);
        form.DXTimerTimer();
        if (renderer) {
            for (auto& [n, file] : o.screenshots)
                if (n == frame && !renderer->SaveScreenshot(file))
                    std::fprintf(stderr, "cannot write screenshot %s\n", file.c_str());
        }
    }
    if (!o.dumpFile.empty() && !WriteStateDump(o.dumpFile, DumpState(form, frame))) return 1;
    return form.flags.terminateRequested ? 1 : 0;
}

}  // namespace rw
