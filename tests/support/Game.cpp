/*
 * Drives a headless root object. Game owns the manual clock, the recorded messages and the form.
 * RunFrames feeds scripted keys, moves the clock and runs the frame tick, one frame at a time.
 */
#include "support/Game.h"

#include <stdexcept>
#include <vector>

#include "platform/HeadlessRunner.h"
#include "script/ScriptUnit.h"
#include "root/StateDump.h"

namespace rwtest {

void RunFrames(rw::TForm1& form, rw::ManualClock& clock, long count, const std::string& input, uint32_t tick) {
    std::vector<rw::KeyEvent> keys;
    std::string err;
    // The whole input is parsed before any frame runs, so a malformed script throws with nothing
    // played.
    if (!rw::ParseInputFile(input, keys, err)) throw std::runtime_error(err);
    for (long f = 0; f < count; ++f) {
        for (const auto& k : keys)
            if (k.frame == f) {
                if (k.down) form.FormKeyDown(k.key);
                else form.FormKeyUp(k.key);
            }
        // The clock must move before the tick so that the tick sees `tick` ms pass.
        clock.now += tick;
        form.DXTimerTimer();
    }
}

Game::Game(const std::string& project, rw::ICanvas* canvas) {
    rw::Platform p;
    p.clock = &clock;
    p.messages = &messages;
    p.canvas = canvas;
    form = std::make_unique<rw::TForm1>(project, p);
    form->flags.skipIntro = true;
}

void Game::Tap(rw::Key k, int after) {
    form->FormKeyDown(k);
    Frames(1);
    form->FormKeyUp(k);
    Frames(after);
}

std::string Game::Dump() { return rw::DumpState(*form, 0); }

rw::TScriptRun& Game::engine() { return form->scriptRun(); }

int Game::LiveRuns() const {
    int n = 0;
    // A run whose event is -1 is a free slot.
    for (const auto& r : form->scriptRun().runs) n += r.event != -1;
    return n;
}

int Game::RunsOf(int event) const {
    int n = 0;
    for (const auto& r : form->scriptRun().runs) n += r.event == event;
    return n;
}

}  // namespace rwtest
