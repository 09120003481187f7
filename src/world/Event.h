// Map events: the NPC record, its page record and prepared statements.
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

// The page record: the part the event editor edits as a whole.
struct NPCPage {
    Appearance ap;
    Rgb light;                         // emitted light, -100..100 each
    uint8_t fixedFacing = 0;
    uint8_t alwaysAnimate = 0;
    std::string setupScript;
    std::array<std::string, 20> pages;
    bool waitMarker = false;
    bool visible = true;
    bool erased = false;
    // Element 0 is the setup script, element p the page shown as tab p.
    // Empty until first run.
    std::array<std::optional<StatementList>, 21> scripts;
};

struct NPC : NPCPage {
    bool lightPlaced = false;
    uint8_t fly = 0;
    uint8_t slipThrough = 0;
    uint8_t skipBlockedStep = 0;
    int32_t x = 0, y = 0, z = 0;       // grid cell
    int32_t reserved = 0;
    std::vector<MoveRecord> moveQueue;
    uint8_t trigger = 0;
    uint8_t waitCounter = 0;
    uint8_t jumpCounter = 0;
    int32_t carriedBy = -1;
    std::string name;                  // at most 25 characters
    float px = 0, py = 0, pz = 0;      // position in world units
    float jumpHeight = 0;

    // Text of page index i (0 = setup script, 1..20 = pages).
    const std::string& scriptText(int element) const {
        return element == 0 ? setupScript : pages[static_cast<size_t>(element - 1)];
    }
};

// The animation playing on one cell.
struct PlayAnimation {
    std::string next = "0";   // what to play when this one ends, number or name as text
    uint16_t currentFrame = 0;
    uint16_t number = 0;      // 0 when nothing plays
    int32_t timer = 0;
};

}  // namespace rw
