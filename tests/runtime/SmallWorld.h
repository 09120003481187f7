// A small world for movement and hero-control tests: a floor of blocking
// cubes on level 0, events standing on level 1, play mode with scripts on.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/HeadlessRunner.h"
#include "platform/Platform.h"
#include "runtime/Functionform.h"
#include "runtime/camerr.h"
#include "script/ScriptUnit.h"
#include "support/TestSupport.h"
#include "world/Unit1.h"

namespace rwtest {

class SmallWorld {
public:
    explicit SmallWorld(int zc = 4, int xc = 10, int yc = 10, bool repeating = false) {
        rw::Platform p;
        p.clock = &clock;
        p.messages = &messages;
        form = std::make_unique<rw::TForm1>(dir.path(), p);
        form->editorMode = false;
        form->skipIntro = true;
        form->scriptRun->enabled = true;
        form->MasterTik = 17;
        auto& g = form->world.grid;
        g.resize(zc, xc, yc, true);
        g.setRepeating(repeating);
        for (int x = 0; x < xc; ++x)
            for (int y = 0; y < yc; ++y) SetBlock(0, x, y);
        form->gridReady = true;
        form->texturesReady = true;   // the frame moves events only when the sheets are there
    }

    void SetBlock(int z, int x, int y, bool blocking = true, bool ladder = false) {
        rw::wmap& c = form->world.grid.at(z, x, y);
        c.ap.shape = rw::ShapeCube;
        c.ap.blocking = blocking;
        c.ap.ladder = ladder;
    }

    // Places a new event resting on (x, y, z); returns its number.
    int AddEvent(int x, int y, int z = 1, int speed = 3) {
        rw::NPC e;
        e.x = x; e.y = y; e.z = z;
        e.px = 16.0f * x; e.py = 16.0f * y; e.pz = 16.0f * z;
        e.ap.speed = speed;
        e.name = "event_" + std::to_string(form->world.events.size());
        form->world.events.push_back(e);
        return static_cast<int>(form->world.events.size() - 1);
    }
    rw::NPC& ev(int n) { return form->world.events[size_t(n)]; }
    void Queue(int n, std::vector<rw::MoveRecord> moves) {
        for (auto& m : moves) ev(n).moveQueue.push_back(m);
    }
    void MakeHero(int n) {
        form->heroEvent = n;
        ev(n).skipBlockedStep = 1;
        ev(n).ap.blocking = 1;
    }

    // One event update at the fixed tick.
    void Update(int frames = 1) {
        for (int i = 0; i < frames; ++i) form->functions->UpdateEvents();
    }
    // Whole frames of the main loop, with the keys of an input script
    // ("FRAME KEY down|up|tap" lines, frames counted from this call) fed as
    // the headless runner feeds them.
    void Frames(long count, const std::string& input = {}) {
        std::vector<rw::KeyEvent> keys;
        std::string err;
        if (!rw::ParseInputFile(input, keys, err)) throw std::runtime_error(err);
        for (long f = 0; f < count; ++f) {
            for (auto& k : keys)
                if (k.frame == f) {
                    if (k.down) form->FormKeyDown(k.key); else form->FormKeyUp(k.key);
                }
            clock.now += 17;
            form->DXTimerTimer();
        }
    }
    // Number of live runs.
    int LiveRuns() const {
        int n = 0;
        for (auto& r : form->scriptRun->runs) n += r.event != -1;
        return n;
    }
    // Number of live runs that were started for `event`.
    int RunsOf(int event) const {
        int n = 0;
        for (auto& r : form->scriptRun->runs) n += r.event == event;
        return n;
    }

    TempDir dir;
    rw::ManualClock clock;
    rw::RecordingMessages messages{false};
    std::unique_ptr<rw::TForm1> form;
};

// Move records as the route parser writes them.
inline rw::MoveRecord Mv(int code, int a = 0) { return rw::MoveRecord{code, a, -1}; }
inline rw::MoveRecord Goto(int x, int y, int z) { return rw::MoveRecord{x, y, z}; }

}  // namespace rwtest
