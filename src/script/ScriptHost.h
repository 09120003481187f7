// What the interpreter reaches of the game: the play context (the objects
// scripts read and change and the program's actions, IGameHost), the one
// seeded random generator and the services its commands call. The owner
// builds a ScriptHost once and hands it to TScriptRun; every command handler
// and query reaches the game through it, so a test can run scripts against
// any owner that provides these.
#pragma once
#include <random>

#include "runtime/PlayContext.h"

namespace rw {

class Tfunctions;
class Tgamemenu;
class Tkameraform;
class TBgzene;

// The services may still be under construction when the interpreter is
// built: it only keeps them.
struct ScriptHost {
    PlayContext& play;
    std::mt19937& rng;
    Tfunctions& functions;  // events, pictures, covers, teleport
    Tgamemenu& gamemenu;
    Tkameraform& kameraform;
    TBgzene& bgzene;
};

}  // namespace rw
