// A stand-in for the program: the play context's objects owned here, a host
// that records what the services and the interpreter ask of the program,
// and (StandInPlay) the services and the interpreter built over them.
// Script and service tests run on it with no root object.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "root/PlayServices.h"
#include "runtime/PlayContext.h"
#include "runtime/PlayParts.h"
#include "runtime/PlayState.h"
#include "support/TestSupport.h"

namespace rwtest {

using HostLog = std::vector<std::string>;

// Records each call of the program, one text a call.
class RecordingHost : public rw::IGameHost {
public:
    RecordingHost(HostLog& log, const rw::MapRef& mapToLoad) : log_(log), mapToLoad_(mapToLoad) {}
    bool LoadMap() override {
        log_.push_back("LoadMap " + mapToLoad_.folder + mapToLoad_.file);
        return mapLoads;
    }
    bool LoadGameData() override {
        log_.push_back("LoadGameData");
        return true;
    }
    void LoadSkyBox(const std::array<std::string, 6>& names) override { log_.push_back("LoadSkyBox " + names[0]); }
    void Message(const std::string& text) override { log_.push_back("Message " + text); }
    void CloseMainWindow() override { log_.push_back("CloseMainWindow"); }
    void Kamera() override { log_.push_back("Kamera"); }
    bool mapLoads = false;   // what LoadMap answers

private:
    HostLog& log_;
    const rw::MapRef& mapToLoad_;
};

// The objects of a game in play mode over an empty project folder, and the
// play context over them.
struct StandInParts {
    TempDir dir;
    std::string basePath = dir.path() + "/";
    HostLog log;
    rw::RecordingMessages messages{false};
    rw::ManualClock clock;
    rw::Platform platform{.messages = &messages, .clock = &clock};
    rw::KeyboardState keys;
    rw::CameraState camera;
    int MasterTik = 17;
    rw::ProgramFlags flags{.editorMode = false};
    rw::Readiness ready;
    rw::HeroState hero;
    rw::MapRefs maps;
    rw::GameState game;
    RecordingHost host{log, maps.toLoad};
    rw::PlayContext play = rw::PlayContextOf({
        .host = host,
        .platform = platform,
        .basePath = basePath,
        .keys = keys,
        .camera = camera,
        .MasterTik = MasterTik,
        .flags = flags,
        .ready = ready,
        .hero = hero,
        .maps = maps,
        .game = game,
    });

    rw::GameDatabase& db() { return *game.db; }
};

// The parts with the real services and interpreter, scripts enabled.
struct StandInPlay : StandInParts {
    rw::PlayServices services{play, game.rng};

    StandInPlay() { services.scriptRun.enabled = true; }
    rw::TScriptRun& engine() { return services.scriptRun; }
};

}  // namespace rwtest
