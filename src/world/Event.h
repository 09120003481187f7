// Map events: the authored record, its page record, the runtime state and
// prepared statements.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "world/Cell.h"

namespace rw {

// Triggers of an event.
enum Trigger : uint8_t {
    TriggerPushKey = 0,
    TriggerHeroTouch = 1,
    TriggerEventTouch = 2,
    TriggerParallel = 3,
    TriggerAutostart = 4,
};

// One prepared statement: its code and its bracket argument.
struct scriptTp {
    uint32_t code = 0;
    std::string arg;
};

// A script cut into statements and prepared; built on first run.
struct StatementList {
    std::vector<std::string> remainders;  // the text each statement reads at run time
    std::vector<scriptTp> prepared;
};

// Move codes of MoveRecord::code (0 or more: the x of a goto target).
enum MoveCode : int32_t {
    MoveUp = -1, MoveRight = -2, MoveDown = -3, MoveLeft = -4,
    MoveSpeedUp = -5, MoveSpeedDown = -6,
    MoveFaceUp = -7, MoveFaceRight = -8, MoveFaceDown = -9, MoveFaceLeft = -10,
    MoveFaceEvent = -11, MoveWait100 = -12, MoveJumpStart = -13, MoveJumpEnd = -14,
    MoveVerticalUp = -15, MoveVerticalDown = -16, MoveFly = -17, MoveNoFly = -18,
    MoveSlipStart = -19, MoveSlipEnd = -20, MoveIgnoreBlocked = -21, MoveNoIgnoreBlocked = -22,
    MoveTurnRight = -23, MoveTurnLeft = -24, MoveWait50 = -25, MoveUnfaceEvent = -26,
    MoveForward = -27,
};

// One entry of an event's move queue: a move code (negative) or a goto
// target x (0 or more), then two arguments.
struct MoveRecord {
    int32_t code = 0;
    int32_t a = 0;
    int32_t b = 0;
    bool operator==(const MoveRecord&) const = default;
};

// The page record: the part the event editor edits as a whole (its look,
// its light, the two facing flags and the texts of its scripts).
struct NPCPage {
    Appearance ap;
    Rgb light;                         // emitted light, -100..100 each
    uint8_t fixedFacing = 0;
    uint8_t alwaysAnimate = 0;
    std::string setupScript;
    std::array<std::string, 20> pages;

    // Text of page index i (0 = setup script, 1..20 = pages).
    const std::string& scriptText(int element) const {
        return element == 0 ? setupScript : pages[static_cast<size_t>(element - 1)];
    }
    bool operator==(const NPCPage&) const = default;
};

// An event as the author makes it and the map file holds it. The editor's
// commands edit this part only.
struct EventRecord : NPCPage {
    uint8_t fly = 0;
    uint8_t skipBlockedStep = 0;
    int32_t x = 0, y = 0, z = 0;       // grid cell
    uint8_t trigger = 0;
    std::string name;                  // at most 25 characters

    EventRecord& record() { return *this; }
    const EventRecord& record() const { return *this; }
    bool operator==(const EventRecord&) const = default;
};

// What playing does to an event: where it is on its way, what it still has
// to do, whether it is shown, and the prepared form of its scripts. Never
// stored in a map file; a saved game keeps most of it.
struct EventMotion {
    bool waitMarker = false;
    bool visible = true;
    bool erased = false;
    bool lightPlaced = false;
    uint8_t slipThrough = 0;
    int32_t reserved = 0;
    std::vector<MoveRecord> moveQueue;
    uint8_t waitCounter = 0;
    uint8_t jumpCounter = 0;
    int32_t carriedBy = -1;
    float px = 0, py = 0, pz = 0;      // position in world units
    float jumpHeight = 0;
    // Element 0 is the setup script, element p the page shown as tab p.
    // Empty until first run.
    std::array<std::optional<StatementList>, 21> scripts;
};

// An event of the loaded map: its authored record and its runtime state.
struct NPC : EventRecord, EventMotion {
    NPC() = default;
    // The event a map load makes of a record: at rest on its cell, shown,
    // not carried, nothing queued, nothing prepared.
    explicit NPC(EventRecord rec) : EventRecord(std::move(rec)) { ResetMotion(); }

    EventMotion& motion() { return *this; }
    const EventMotion& motion() const { return *this; }
    // Records compare with record(); a whole event has no equality.
    bool operator==(const NPC&) const = delete;

    // Forgets everything playing did: the runtime state a map load gives.
    void ResetMotion() {
        motion() = EventMotion{};
        px = 16.0f * float(x);
        py = 16.0f * float(y);
        pz = 16.0f * float(z);
    }
};

// The runtime events of a map's records, numbered as the records are.
std::vector<NPC> EventsFromRecords(std::vector<EventRecord> records);

// The animation playing on one cell.
struct PlayAnimation {
    std::string next = "0";   // what to play when this one ends, number or name as text
    uint16_t currentFrame = 0;
    uint16_t number = 0;      // 0 when nothing plays
    int32_t timer = 0;
};

}  // namespace rw
