// What the event and map commands of scripts do to the world.
#include <cmath>

#include "common/Numbers.h"
#include "runtime/Functionform.h"
#include "runtime/camerr.h"
#include "runtime/ScriptControl.h"

namespace rw {

void Tfunctions::HideEvent(int n) {
    // n indexes events unchecked, so it must be a valid event number.
    NPC& e = play_.world.events[size_t(n)];
    e.visible = false;
    RemoveEventLight(e);
}

void Tfunctions::ShowEvent(int n) { play_.world.events[size_t(n)].visible = true; }

void Tfunctions::EraseEvent(int n) {
    NPC& e = play_.world.events[size_t(n)];
    e.erased = true;
    RemoveEventLight(e);
}

void Tfunctions::ClearMoves(int n) {
    NPC& e = play_.world.events[size_t(n)];
    e.moveQueue.clear();
    // Snaps the cell to the nearest cell of the pixel position, so an event stopped mid-step stays
    // where it is closest: px 44 gives x 3.
    e.x = Round32(e.px / 16.0);
    e.y = Round32(e.py / 16.0);
    e.z = Round32(e.pz / 16.0);
}

void Tfunctions::PlaceEvent(int n, int x, int y, int z) {
    NPC& e = play_.world.events[size_t(n)];
    e.x = x; e.y = y; e.z = z;
    // The pixel position is set too, so the event jumps to the cell with no glide.
    e.px = 16.0f * static_cast<float>(x);
    e.py = 16.0f * static_cast<float>(y);
    e.pz = 16.0f * static_cast<float>(z);
}

void Tfunctions::CopyEventProp(int target, int source) {
    NPC& t = play_.world.events[size_t(target)];
    // The target's light is removed before its appearance and animation flags are replaced.
    RemoveEventLight(t);
    const NPC& s = play_.world.events[size_t(source)];
    t.ap = s.ap;
    t.fixedFacing = s.fixedFacing;
    t.alwaysAnimate = s.alwaysAnimate;
}

void Tfunctions::CopyEventLight(int target, int source) {
    NPC& t = play_.world.events[size_t(target)];
    RemoveEventLight(t);
    t.light = play_.world.events[size_t(source)].light;
}

MapRef Tfunctions::ScriptMapRef(const std::string& path) {
    // Backslash-separated script paths become folders under "maps/": "town\inn.map" gives folder
    // "maps/town/" and file "inn.map".
    MapRef ref{"maps/", ""};
    size_t start = 0;
    for (size_t cut; (cut = path.find('\\', start)) != std::string::npos; start = cut + 1)
        ref.folder += path.substr(start, cut - start) + "/";
    ref.file = path.substr(start);
    return ref;
}

bool Tfunctions::Teleport(const std::string& path, int x, int y, int z, const std::string& direction) {
    PlayContext& f = play_;
    // The -1 stays when there is no valid hero event or hero record, instead of the given cell.
    f.pendingHeroPlace = {-1, 0, 0};
    HeroRecord* hero = f.db().hero(f.heroNumber);
    if (f.world.validEvent(f.heroEvent) && hero) {
        // The hero record takes the hero event's appearance before the map is left, so it carries
        // over to the new map. A direction other than the four keeps the current facing.
        hero->ap = f.world.events[size_t(f.heroEvent)].ap;
        if (direction == "up") hero->ap.setFacing(2);
        else if (direction == "right") hero->ap.setFacing(1);
        else if (direction == "down") hero->ap.setFacing(0);
        else if (direction == "left") hero->ap.setFacing(3);
        f.pendingHeroPlace = {x, y, z};
    }
    f.mapToLoad = ScriptMapRef(path);
    script_.ClearRuns();
    const bool loaded = f.host.LoadMap();
    // The camera jumps even when the load failed.
    kameraform_.CameraJump();
    return loaded;
}

}  // namespace rw
