// A small world for movement and hero-control tests: a floor of blocking
// cubes on level 0, events standing on level 1, play mode with scripts on.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/Functionform.h"
#include "runtime/camerr.h"
#include "script/ScriptUnit.h"
#include "support/Builders.h"
#include "support/Game.h"
#include "support/TestSupport.h"
#include "root/Unit1.h"

namespace rwtest {

class SmallWorld : public WithTempDir, public Game {
public:
    explicit SmallWorld(int zc = 4, int xc = 10, int yc = 10, bool repeating = false) : Game(dir.path()) {
        form->flags.editorMode = false;
        form->scriptRun().enabled = true;
        form->MasterTik = 17;
        auto& g = form->game.world.grid;
        g.resize(zc, xc, yc, true);
        g.setRepeating(repeating);
        Floor(g);
        form->ready.grid = true;
        form->ready.textures = true;   // the frame moves events only when the sheets are there
    }

    void SetBlock(int z, int x, int y, bool blocking = true, bool ladder = false) {
        rw::wmap& c = form->game.world.grid.at(z, x, y);
        c.ap.shape = rw::ShapeCube;
        c.ap.blocking = blocking;
        c.ap.ladder = ladder;
    }

    // Places a new event resting on (x, y, z); returns its number.
    int AddEvent(int x, int y, int z = 1, int speed = 3) {
        form->game.world.events.push_back(
            NewEvent("event_" + std::to_string(form->game.world.events.size())).At(x, y, z).Speed(speed));
        return static_cast<int>(form->game.world.events.size() - 1);
    }
    void Queue(int n, std::vector<rw::MoveRecord> moves) {
        for (auto& m : moves) ev(n).moveQueue.push_back(m);
    }
    void MakeHero(int n) {
        form->hero.event = n;
        ev(n).skipBlockedStep = 1;
        ev(n).ap.blocking = 1;
    }

    // One event update at the fixed tick.
    void Update(int frames = 1) {
        for (int i = 0; i < frames; ++i) form->functions().UpdateEvents();
    }
};

// Move records as the route parser writes them.
inline rw::MoveRecord Mv(int code, int a = 0) { return rw::MoveRecord{code, a, -1}; }
inline rw::MoveRecord Goto(int x, int y, int z) { return rw::MoveRecord{x, y, z}; }

}  // namespace rwtest
