// Runtime services: event movement and collision with the pending touch
// checks, what the event commands do, the 80 script pictures and the two
// fade covers over the world.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/CanvasPictures.h"
#include "runtime/PictureCanvas.h"
#include "runtime/Pictures.h"
#include "runtime/PlayContext.h"

namespace rw {

struct NPC;
class ScriptControl;
class Tkameraform;

// One pending touch check.
struct NPCCheckPoint {
    int32_t x = 0, y = 0, z = 0;
    int32_t event = 0;
};

class Tfunctions : public IPictureQueries {
public:
    // The peers are the services it calls; they may still be under
    // construction: the constructor only keeps them.
    Tfunctions(PlayContext& play, ScriptControl& script, Tkameraform& kameraform);
    ~Tfunctions() override;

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
    // emptied, the map loaded and the camera jumps to its place. Returns
    // whether the map was loaded (the caller stops the scripts of the frame).
    bool Teleport(const std::string& path, int x, int y, int z, const std::string& direction);

    std::vector<NPCCheckPoint> touchChecks;
    void ClearTouchChecks() { touchChecks.clear(); }

    // ---- script pictures -----------------------------------------------------
    // Picture numbers follow PictureNumber(). Files come from "picture/";
    // black is transparent.
    void ShowPicture(int32_t n, const std::string& file, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t opacity, int32_t rotation, bool wave);
    void MovePicture(int32_t n, int32_t x, int32_t y, int32_t motion, int32_t opacity);
    void RotatePic(int32_t n, int32_t angle, int32_t opacity);
    // Per frame during play: glides every shown picture by MasterTik and
    // draws it (see Canvas()).
    void DrawPictures();
    // Per frame after the pictures, and on the title screen: the black fade
    // cover, then the white flash cover.
    void DrawCovers();

    // What starting a map's scripts does to the covers: both flags off.
    void ClearCoverFlags() { fadeCover = false; flashCover = false; }
    // What going to the title does: full black, both flags off, so the
    // title comes out of black.
    void TitleFadeIn() { ClearCoverFlags(); fadeLevel = 255; }

    // Saved games: the 80 records in order (15680 bytes).
    void WritePictures(ByteWriter& w) const;
    // Reads the 80 records, then loads each named picture again (names of
    // missing files are cleared). On a short buffer nothing changes.
    bool ReadPictures(ByteReader& r);
    // The same in two steps, for a loader that reads the whole file before
    // it changes anything: ParsePictures only reads (false on a short
    // buffer), SetPictures puts the records in place and reloads the files.
    using PictureTable = std::array<PictureRecord, kPictureCount + 1>;
    static bool ParsePictures(ByteReader& r, PictureTable& out);
    void SetPictures(const PictureTable& table);

    // Script queries of the picture table: picture.x( and the rest.
    bool PictureQuery(int n, PictureField field, int32_t& out) override;

    std::array<PictureRecord, kPictureCount + 1> pictures{};   // 1..80; 0 unused
    std::array<PictureImage, kPictureCount + 1> images{};      // the picture slots
    float wavePhase = 0;           // 0..240
    bool picturesChanged = false;
    bool fadeCover = false;        // black
    bool flashCover = false;       // white
    float fadeLevel = 0;           // 0..255
    float flashLevel = 0;

    // Where pictures and covers are drawn when set (tests draw into memory);
    // otherwise they go through the platform's 2D canvas, and without one
    // nothing is drawn while the pictures still glide and the covers fade.
    IPictureCanvas* pictureCanvas = nullptr;
    IPictureCanvas* Canvas();

private:
    // Resolves the head entry of an event's queue into its target cell and
    // applies its effect; returns the target.
    void ResolveHeadEntry(NPC& e, int& tx, int& ty, int& tz);
    // One pass of an event's movement, in phases: the jump and wait
    // counters, the step toward the head entry's cell, the ladder and the
    // fall, the smooth move of the position and the wrap at the map's edge.
    // True when the event arrived with distance to spare for the next entry.
    bool MoveEventOnce(int event, double& carryX, double& carryY, double& carryZ);
    // Takes one cell step toward the head entry; true when the entry is done.
    bool StepTowardHeadEntry(int event, NPC& e);
    // Climbs a ladder or falls through everything that does not hold the event.
    void ClimbOrFall(int event, NPC& e);
    // Loads "picture/" + name into picture n's slot; false when missing or unreadable.
    bool LoadPictureSlot(int n, const std::string& name);
    void CoverStep(bool flag, float& level, uint32_t rgb);

    PlayContext& play_;
    ScriptControl& script_;
    Tkameraform& kameraform_;
    CanvasPictures overlay_;
};

}  // namespace rw
