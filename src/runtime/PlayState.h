// The root's state in named parts: the hero, the map references, what is
// ready to be drawn, the program's mode flags and the game itself. The root
// object owns one of each; the play context hands their members on by name.
#pragma once
#include <array>
#include <memory>
#include <random>

#include "media/scrtone.h"
#include "world/GameData.h"
#include "world/MapRef.h"
#include "world/World.h"

namespace rw {

// The hero of the running game.
struct HeroState {
    int event = -1;                            // the hero's event, -1 none
    int number = 0;                            // 1..4: the hero the hero event shows; 0 none
    std::array<int, 3> lastCell{-1, -1, -1};   // x, y, z
    std::array<int, 3> pendingPlace{-1, 0, 0}; // x, y, z where the next map's hero stands; x -1 none
};

// The maps the root works with.
struct MapRefs {
    MapRef toLoad;    // read by the next LoadMap
    MapRef open;      // the editor's map, written by SaveMap
    MapRef running;   // the map loaded last
};

// What is ready to be drawn.
struct Readiness {
    bool grid = false;       // the map's grid is loaded
    bool textures = false;   // the sheets are on the drawing device
    bool skyBox = false;     // the panorama pictures are loaded
    int sheetKind = 99;      // the sheet loaded last: 0 chipset, 1 charset, 2 animation; 99 none
};

// The program's mode and what it was asked to do.
struct ProgramFlags {
    bool editorMode = true;
    bool fullScreen = false;
    bool skipIntro = false;
    // The editor's window: a frame that would draw the picture already on the
    // screen runs every step but draws nothing, so a still view costs little.
    bool holdStillFrames = false;
    bool terminateRequested = false;   // the application was asked to end
    bool closeRequested = false;       // the player quit from the title screen
    bool testPlay = false;             // a play test started by the editor
    // In a play test while Ctrl is held: the hero walks through blocking
    // cells and events.
    bool walkThrough = false;
};

// The game: the loaded map, the database, the heroes as the database was
// read, the screen tone and the one seeded random generator.
struct GameState {
    World world;
    // Reading the database file again replaces it whole.
    std::unique_ptr<GameDatabase> db = std::make_unique<GameDatabase>();
    // The heroes as the database was read: what a new game starts from.
    std::unique_ptr<std::array<HeroRecord, kHeroCount + 1>> heroStartCopy =
        std::make_unique<std::array<HeroRecord, kHeroCount + 1>>();
    ScreenTone tone;   // targets and speed of the tone; lightPercent holds its current levels
    std::array<int, 3> lightPercent{100, 100, 100};
    std::mt19937 rng;
};

}  // namespace rw
