// The headless game the tests play: a root object over a project folder,
// ticked by a manual clock frame by frame, with keys fed as the headless
// runner feeds them.
#pragma once
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "root/Unit1.h"

namespace rwtest {

// Runs `count` frames of the main loop: the clock moves on `tick` ms, then
// the frame tick runs. The keys of `input` ("FRAME KEY down|up|tap" lines,
// frames counted from this call) are pressed before their frame. Throws on
// a malformed input script.
void RunFrames(rw::TForm1& form, rw::ManualClock& clock, long count, const std::string& input = {},
               uint32_t tick = 17);

class Game {
public:
    // A game over the project in `project`, intro skipped.
    // `canvas` (may be null) receives the 2D drawing.
    explicit Game(const std::string& project, rw::ICanvas* canvas = nullptr);

    // Starts as the player does: the title map of the project.
    bool Start() { return form->StartAsGame(); }
    void Frames(long count, const std::string& input = {}) { RunFrames(*form, clock, count, input); }
    // A key pressed for one frame, then `after` frames for the menus' key delays.
    void Tap(rw::Key k, int after = 12);
    // The state dump as the headless runner writes it.
    std::string Dump();

    rw::TScriptRun& engine();
    rw::NPC& ev(int n) { return form->game.world.events[size_t(n)]; }
    // Live runs, and those started for `event`.
    int LiveRuns() const;
    int RunsOf(int event) const;

    rw::ManualClock clock;
    rw::RecordingMessages messages{false};
    std::unique_ptr<rw::TForm1> form;
};

}  // namespace rwtest
