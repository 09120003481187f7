// What the interpreter reaches of the game: the few objects scripts read and
// change, and the few actions of the program's owner they trigger. The owner
// fills a ScriptHost once and hands it to TScriptRun; every command handler
// and query reaches the game through it, so a test can run scripts against
// any owner that provides these.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace rw {

struct World;
struct GameDatabase;
struct Platform;
struct ScreenTone;
class Tfunctions;
class Tgamemenu;
class Tkameraform;
class TBgzene;

// The owner's actions that scripts trigger.
class ScriptActions {
public:
    virtual ~ScriptActions() = default;
    // Loads the six panorama pictures of the sky box.
    virtual void LoadSkyBox(const std::array<std::string, 6>& names) = 0;
    // Resolves `name` under `folder` (both relative to the project folder);
    // empty when the result would leave that folder.
    virtual std::string ContentPath(const std::string& folder, const std::string& name) const = 0;
    // The camera belongs to the drawing side; scripts steer it through these.
    // Mode: one of the camera modes 0..4.
    virtual void SetCameraMode(uint8_t mode) = 0;
    // Places the eye (`eye`) or the look point in cells: a fixed camera gets
    // the place as its destination, a following one as its offset from the
    // hero. A value left out is the current eye destination's cell.
    virtual void PlaceCamera(bool eye, std::optional<int32_t> x, std::optional<int32_t> y,
                             std::optional<int32_t> z) = 0;
    virtual void SetFixedControls(bool fixed) = 0;
};

struct ScriptHost {
    World& world;
    // The database is replaced whole when it is loaded again: reach it
    // through db() each time.
    const std::unique_ptr<GameDatabase>& database;
    Platform& platform;
    std::mt19937& rng;
    const int& heroEvent;   // the hero's event, -1 none
    Tfunctions& functions;  // events, pictures, covers, teleport
    Tgamemenu& gamemenu;
    Tkameraform& kameraform;
    TBgzene& bgzene;
    ScreenTone& tone;
    ScriptActions& actions;

    GameDatabase& db() const { return *database; }
};

}  // namespace rw
