// The move-route language: comma-separated move words turned into move
// records on an event's queue. Event movement carries the queue out.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "world/Event.h"

namespace rw {

class TScriptRun;

// The parse state of one «move_event[» statement: a goto arrives as three
// pieces («goto(x», «y», «z)»).
struct MoveParseState {
    int gotoStage = 0;  // 0 none, 2 expecting y, 1 expecting z
    int32_t x = 0, y = 0, z = 0;
};

// A word that stands for one move record of `code`, matched exactly
// after trimming and lowering the piece.
struct MoveWord {
    std::string_view word;
    int32_t code;
};
// Every such word, in the order the parser tries them (the code table's
// order, aliases of one code together). The editor's move-route help lists
// them from here.
std::span<const MoveWord> MoveWords();

// What one piece of a route is, before anything is read or appended. The
// parser acts on it; the script checker reads routes through it too.
struct MovePiece {
    enum Kind {
        WaitMoving,  // «wait moving»
        Record,      // one record of `code`
        Spin,        // seven turning records
        Random,      // one step in a random direction
        FaceEvent,   // `code` MoveFaceEvent or MoveUnfaceEvent, `text` the event number
        GotoPart,    // part `part` (0 x, 1 y, 2 z) of a goto, `text` to expand and read
        Bad,         // not a move ("Hibás move event parancs: ")
    } kind = Bad;
    int32_t code = 0;
    int part = 0;
    std::string text;     // trimmed, lower case
    std::string written;  // the piece trimmed, as written (what reports name)
};
// Classifies one piece and advances the goto stage of `state`. A goto part
// that then does not read as a number ends the goto: the caller sets the
// stage back to 0.
MovePiece ClassifyMovePiece(std::string_view piece, MoveParseState& state);

// A queue never holds more records than this; further moves are dropped, so
// a script that keeps adding moves cannot grow it without end.
constexpr size_t kMaxMoveQueue = 10000;

// Parses one piece of a route for event `target`, run `run` executing the
// statement: appends records to the target's queue, or (for «wait moving»)
// sets the target's wait marker and makes it the run's wait target, or
// reports "Hibás move event parancs: " / "Event mozgatás hiba: nem létezik
// ilyen event: #id ". A goto part that does not read as a number is reported
// with "Hibás move event parancs: " and drops that goto.
void ParseMovePiece(TScriptRun& engine, int run, int target, std::string_view piece, MoveParseState& state);

// Cuts an (already expanded) route at every "," and parses the pieces in
// order with one fresh parse state.
void ParseMoveRoute(TScriptRun& engine, int run, int target, std::string_view route);

}  // namespace rw
