// The play context over an owner's named parts (runtime/PlayState.h): each
// reference of the context bound, by name, to the member it stands for.
#pragma once
#include <string>

#include "platform/Keys.h"
#include "platform/Platform.h"
#include "runtime/CameraState.h"
#include "runtime/PlayContext.h"
#include "runtime/PlayState.h"

namespace rw {

// What an owner hands over to build its play context, by name:
//   PlayContextOf({.host = *this, .platform = platform, ..., .game = game})
struct PlayParts {
    IGameHost& host;
    Platform& platform;
    const std::string& basePath;
    const KeyboardState& keys;
    CameraState& camera;
    const int& MasterTik;
    const ProgramFlags& flags;
    const Readiness& ready;
    HeroState& hero;
    MapRefs& maps;
    GameState& game;
};

inline PlayContext PlayContextOf(const PlayParts& p) {
    return PlayContext{
        .host = p.host,
        .platform = p.platform,
        .basePath = p.basePath,
        .world = p.game.world,
        .database = p.game.db,
        .heroStartCopy = *p.game.heroStartCopy,
        .keys = p.keys,
        .camera = p.camera,
        .MasterTik = p.MasterTik,
        .editorMode = p.flags.editorMode,
        .walkThrough = p.flags.walkThrough,
        .gridReady = p.ready.grid,
        .heroEvent = p.hero.event,
        .heroNumber = p.hero.number,
        .lastHeroCell = p.hero.lastCell,
        .pendingHeroPlace = p.hero.pendingPlace,
        .mapToLoad = p.maps.toLoad,
        .runningMap = p.maps.running,
        .tone = p.game.tone,
        .lightPercent = p.game.lightPercent,
    };
}

}  // namespace rw
