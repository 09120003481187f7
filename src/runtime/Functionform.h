// Runtime services: event movement and collision with the pending touch
// checks (pictures and fade covers join them).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rw {

class TForm1;
struct NPC;
struct MapRef;

// One pending touch check.
struct NPCCheckPoint {
    int32_t x = 0, y = 0, z = 0;
    int32_t event = 0;
};

class Tfunctions {
public:
    explicit Tfunctions(TForm1& form) : form_(form) {}

    // ---- event movement (Movement.cpp) ---------------------------------------
    // Once per frame while a map is loaded and the game menu is closed: the
    // cell refresh, by-event flags, every event's move or carry, lights and
    // cell event lists, then the touch checks of the frame.
    void UpdateEvents();
    // Advances one event by one frame; the carries are the distances left
    // over by an arrival earlier in the same frame (0 on the first call).
    void MoveEvent(int event, double carryX = 0, double carryY = 0, double carryZ = 0);
    // The collision test for `mover` stepping into (z, x, y).
    bool IsCellBlocked(int mover, int z, int x, int y) const;
    // Remembers a touch of `mover` on (z, x, y) for the end of the frame.
    void QueueTouchCheck(int mover, int z, int x, int y);
    // Runs the pending touch checks in request order and empties the list.
    void ProcessTouchChecks();
    // Starts page 0 of `event` as a run that blocks the hero; returns the run.
    int StartHeroBlockingRun(int event);
    // Takes an event's emitted light out of the event light sums, when placed.
    void RemoveEventLight(NPC& e);

    // ---- what the event and map commands do (EventCommands.cpp) ------------
    // Event numbers are checked by the caller.
    void HideEvent(int n);
    void ShowEvent(int n);
    void EraseEvent(int n);
    // Empties the queue and stops at the cell nearest to the drawn position.
    void ClearMoves(int n);
    // Puts the event on (x, y, z) at once (its light was taken off first).
    void PlaceEvent(int n, int x, int y, int z);
    void CopyEventProp(int target, int source);
    void CopyEventLight(int target, int source);
    // The map of a teleport: folders separated by "\" under "maps/".
    static MapRef ScriptMapRef(const std::string& path);
    // Leaves for another map: the hero's look and facing go with the hero and
    // its placement waits for the new map's hero statement; the run table is
    // emptied. Returns whether the map was loaded.
    bool Teleport(const std::string& path, int x, int y, int z, const std::string& direction);

    std::vector<NPCCheckPoint> touchChecks;
    void ClearTouchChecks() { touchChecks.clear(); }

private:
    // Resolves the head entry of an event's queue into its target cell and
    // applies its effect; returns the target.
    void ResolveHeadEntry(NPC& e, int& tx, int& ty, int& tz);
    bool MoveEventOnce(int event, double& carryX, double& carryY, double& carryZ);

    TForm1& form_;
};

}  // namespace rw
