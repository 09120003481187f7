// The services of the running game and the interpreter, built together so
// that each gets the peers it calls at its construction. The members are
// built in the order below: the interpreter keeps the services before they
// exist, the services keep the interpreter (as its ScriptControl) once it
// does; no constructor calls a peer.
#pragma once
#include <random>

#include "media/bgmusic.h"
#include "runtime/Functionform.h"
#include "runtime/PlayContext.h"
#include "runtime/camerr.h"
#include "runtime/gmenu.h"
#include "script/ScriptUnit.h"

namespace rw {

struct PlayServices {
    PlayServices(PlayContext& play, std::mt19937& rng)
        : bgzene(play.platform.audio, play.basePath),
          scriptRun(ScriptHost{play, rng, functions, gamemenu, kameraform, bgzene}),
          functions(play, scriptRun, kameraform),
          kameraform(play, scriptRun, functions, gamemenu),
          gamemenu(play, scriptRun, functions, kameraform, bgzene) {
        scriptRun.pictures = &functions;   // the script queries of the picture table
    }
    ~PlayServices() {
        scriptRun.FreePreparedScripts();
        scriptRun.pictures = nullptr;
    }
    PlayServices(const PlayServices&) = delete;
    PlayServices& operator=(const PlayServices&) = delete;

    TBgzene bgzene;
    TScriptRun scriptRun;
    Tfunctions functions;
    Tkameraform kameraform;
    // The title screen, the menus, the message boxes and saved games; owns
    // the menu flags (gameRunning, menuOpen, menuOpening).
    Tgamemenu gamemenu;
};

}  // namespace rw
