// The runtime services built from the objects they use, with a recording
// stand-in for the program and for the interpreter: no root object at all.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "media/bgmusic.h"
#include "runtime/Functionform.h"
#include "runtime/PlayContext.h"
#include "runtime/ScriptControl.h"
#include "runtime/camerr.h"
#include "runtime/gmenu.h"
#include "support/TestSupport.h"

namespace rw {
namespace {

using Log = std::vector<std::string>;

class RecordingHost : public IGameHost {
public:
    RecordingHost(Log& log, const MapRef& mapToLoad) : log_(log), mapToLoad_(mapToLoad) {}
    bool LoadMap() override {
        log_.push_back("LoadMap " + mapToLoad_.folder + mapToLoad_.file);
        return mapLoads;
    }
    bool LoadGameData() override { log_.push_back("LoadGameData"); return true; }
    void Message(const std::string& text) override { log_.push_back("Message " + text); }
    void CloseMainWindow() override { log_.push_back("CloseMainWindow"); }
    void Kamera() override { log_.push_back("Kamera"); }
    bool mapLoads = false;

private:
    Log& log_;
    const MapRef& mapToLoad_;
};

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

// Everything the services work on, owned here instead of by the program.
struct LoosePlay {
    rwtest::TempDir dir;
    std::string basePath = dir.path() + "/";
    Log log;
    Platform platform;
    World world;
    std::unique_ptr<GameDatabase> db = std::make_unique<GameDatabase>();
    std::array<HeroRecord, kHeroCount + 1> heroStart{};
    KeyboardState keys;
    CameraState camera;
    int tik = 17;
    bool editorMode = false, gridReady = false;
    int heroEvent = -1, heroNumber = 0;
    std::array<int, 3> lastHeroCell{-1, -1, -1}, pendingHeroPlace{-1, 0, 0};
    MapRef mapToLoad, runningMap;
    ScreenTone tone;
    std::array<int, 3> lightPercent{100, 100, 100};
    RecordingHost host{log, mapToLoad};
    RecordingScript script{log};
    PlayContext play{host,           platform,   basePath,  world,        db,          heroStart, keys,
                     camera,         tik,        editorMode, gridReady,   heroEvent,   heroNumber, lastHeroCell,
                     pendingHeroPlace, mapToLoad, runningMap, tone,        lightPercent};
    Tgamemenu menu{play};
    Tfunctions functions{play};
    Tkameraform kameraform{play};
    TBgzene bgzene{nullptr, basePath};

    LoosePlay() {
        play.script = &script;
        play.functions = &functions;
        play.kameraform = &kameraform;
        play.gamemenu = &menu;
        play.bgzene = &bgzene;
    }
};

TEST(LooseServices, ATeleportAsksTheProgramForTheMapAndTheCameraStep) {
    for (bool loads : {false, true}) {
        LoosePlay p;
        p.host.mapLoads = loads;
        p.camera.E = {1, 2, 3};
        p.camera.B = {4, 5, 6};
        EXPECT_EQ(p.functions.Teleport("town\\inn.map", 3, 4, 1, "up"), loads);
        EXPECT_EQ(p.log, (Log{"ClearRuns", "LoadMap maps/town/inn.map", "Kamera"}));
        EXPECT_EQ(p.mapToLoad, (MapRef{"maps/town/", "inn.map"}));
        EXPECT_EQ(p.camera.C, p.camera.E) << "the camera jumps";
        EXPECT_EQ(p.camera.T, p.camera.B);
        EXPECT_EQ(p.pendingHeroPlace[0], -1) << "no hero event: nobody waits for a place";
    }
}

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
