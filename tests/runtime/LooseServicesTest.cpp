// The runtime services built from the objects they use, with a recording
// stand-in for the program and for the interpreter: no root object at all.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "media/bgmusic.h"
#include "runtime/Functionform.h"
#include "runtime/ScriptControl.h"
#include "runtime/camerr.h"
#include "runtime/gmenu.h"
#include "support/StandIn.h"

namespace rw {
namespace {

using Log = rwtest::HostLog;

// Records what the services ask of the interpreter. StartRun appends a run and returns its index,
// and ClearRuns is logged and also empties the runs and the hero block. Temporary scripts are only
// logged, CloseMessage pops the front message, and the world and save hooks do nothing.
class RecordingScript : public ScriptControl {
public:
    explicit RecordingScript(Log& log) : log_(log) {}
    int StartRun(int event, int page) override {
        runs.push_back(EventRun{});
        runs.back().event = event;
        runs.back().page = page;
        return static_cast<int>(runs.size()) - 1;
    }
    void ClearRuns() override { log_.push_back("ClearRuns"); runs.clear(); heroBlocking = 0; }
    void StartTemporaryScript(const std::string& text, bool) override { log_.push_back("Temporary " + text); }
    bool CloseMessage() override { messages.pop_front(); return true; }
    void WorldChanged() override {}
    void WriteExclusive(ByteWriter&) const override {}
    void ReadExclusive(ByteReader&) override {}

private:
    Log& log_;
};

// The services over the stand-in's objects, each with the peers it calls,
// and a recording interpreter.
struct LoosePlay : rwtest::StandInParts {
    RecordingScript script{log};
    Tgamemenu menu{play, script, functions, kameraform, bgzene};
    Tfunctions functions{play, script, kameraform};
    Tkameraform kameraform{play, script, functions, menu};
    TBgzene bgzene{nullptr, basePath};
};

// Teleport's result follows host.mapLoads, but both ways it logs the same three steps in order:
// clearing runs, loading maps/town/inn.map, then the camera step. It also leaves the split path in
// maps.toLoad.
TEST(LooseServices, ATeleportAsksTheProgramForTheMapAndTheCameraStep) {
    for (bool loads : {false, true}) {
        LoosePlay p;
        p.host.mapLoads = loads;
        p.camera.E = {1, 2, 3};
        p.camera.B = {4, 5, 6};
        EXPECT_EQ(p.functions.Teleport("town\\inn.map", 3, 4, 1, "up"), loads);
        EXPECT_EQ(p.log, (Log{"ClearRuns", "LoadMap maps/town/inn.map", "Kamera"}));
        EXPECT_EQ(p.maps.toLoad, (MapRef{"maps/town/", "inn.map"}));
        EXPECT_EQ(p.camera.C, p.camera.E) << "the camera jumps";
        EXPECT_EQ(p.camera.T, p.camera.B);
        EXPECT_EQ(p.hero.pendingPlace[0], -1) << "no hero event: nobody waits for a place";
    }
}

// Enter on the title menu with cursor 0 loads game data, clears runs and asks for maps/start.map,
// while cursor 2 only asks to close the main window. gameRunning stays false in both cases, the
// first because the start map does not load.
TEST(LooseServices, TheTitleScreenAsksTheProgramToLoadOrToClose) {
    struct Case {
        int cursor;
        Log log;
    };
    const Case cases[] = {
        {0, {"LoadGameData", "ClearRuns", "LoadMap maps/start.map"}},   // new game; the map is missing
        {2, {"CloseMainWindow"}},
    };
    for (const Case& c : cases) {
        LoosePlay p;
        p.menu.gameRunning = false;
        p.menu.state = MenuTitle;
        p.menu.cursor = c.cursor;
        p.keys.set(Key::Enter, true);
        p.menu.MenuInput();
        EXPECT_EQ(p.log, c.log) << c.cursor;
        EXPECT_FALSE(p.menu.gameRunning) << c.cursor;
    }
}

}  // namespace
}  // namespace rw
