// What the runtime services (event movement and pictures, hero control, the
// menus and saved games) and the interpreter work on: the objects of the
// running game, owned by the program's root object and handed down as this
// set of references, and what they ask of the program itself (IGameHost).
// A service gets the other services it calls at its construction.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "common/FileNames.h"
#include "media/scrtone.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "runtime/CameraState.h"
#include "world/GameData.h"
#include "world/MapRef.h"
#include "world/World.h"

namespace rw {

// What the program does for its parts: the services and the interpreter
// ask the program that owns them through this one interface.
class IGameHost {
public:
    // Loads the map named by mapToLoad. False (world unchanged, message
    // shown) when the file is missing or damaged.
    virtual bool LoadMap() = 0;
    // Reads the game database file again.
    virtual bool LoadGameData() = 0;
    // Loads the six panorama pictures of the sky box.
    virtual void LoadSkyBox(const std::array<std::string, 6>& names) = 0;
    // Shows a message box (Windows-1250 text).
    virtual void Message(const std::string& cp1250Text) = 0;
    // Closes the main window, which ends the program normally.
    virtual void CloseMainWindow() = 0;
    // One camera step (glide, viewing direction, transforms).
    virtual void Kamera() = 0;

protected:
    ~IGameHost() = default;
};

// Built by name from the owner's parts (see runtime/PlayState.h):
//   PlayContext{.host = ..., .platform = ..., .heroEvent = hero.event, ...}
struct PlayContext {
    IGameHost& host;
    Platform& platform;
    const std::string& basePath;   // the project folder, with its trailing "/"
    World& world;
    // The game database; reading the database file again replaces it.
    std::unique_ptr<GameDatabase>& database;
    // The heroes as the database was read: what a new game starts from.
    std::array<HeroRecord, kHeroCount + 1>& heroStartCopy;
    const KeyboardState& keys;
    CameraState& camera;
    const int& MasterTik;          // milliseconds of this frame
    const bool& editorMode;
    const bool& walkThrough;       // the hero walks through what blocks (a play test, Ctrl held)
    const bool& gridReady;
    int& heroEvent;
    int& heroNumber;
    std::array<int, 3>& lastHeroCell;       // x, y, z
    std::array<int, 3>& pendingHeroPlace;   // x, y, z where the next map's hero stands; x -1 none
    MapRef& mapToLoad;
    const MapRef& runningMap;
    ScreenTone& tone;
    std::array<int, 3>& lightPercent;

    GameDatabase& db() const { return *database; }
    bool mapLoaded() const { return gridReady && !world.grid.empty(); }
    // Full path of a file inside the project folder.
    std::string ProjectPath(const std::string& relative) const { return basePath + relative; }
    // Resolves `name` under `folder`; empty when the result would leave it.
    std::string ContentPath(const std::string& folder, const std::string& name) const {
        return ResolveContentPath(basePath, folder, name);
    }
};

}  // namespace rw
