/*
 * Turns a comma-separated move route into move records on one event's queue. ParseMoveRoute cuts
 * the route at each comma and passes every piece, with one shared MoveParseState, to
 * ParseMovePiece. That function classifies the piece through ClassifyMovePiece and then appends
 * records, sets the wait marker or reports an error. The parse state has to outlive each piece
 * because a goto's commas split it into three consecutive pieces, and only the stage counter links
 * them. Random choices come from the host's seeded generator through RandomInt.
 */
#include "script/MoveRoute.h"

#include <random>
#include <string>

#include "common/Numbers.h"
#include "common/Text.h"
#include "script/Expressions.h"
#include "script/ScriptUnit.h"
#include "world/World.h"

namespace rw {
namespace {

// A whole number lo..hi from the game's generator, drawn the same way with
// every C++ library (std::uniform_int_distribution is not: the desktop's and
// the browser's libraries map the same draws to different numbers). This is
// the desktop library's way (Lemire's nearly divisionless method), so seeded
// runs keep the moves they always had.
int RandomInt(std::mt19937& rng, int lo, int hi) {
    // The subtraction is done in unsigned arithmetic, so it wraps instead of overflowing a signed
    // int; lo=1, hi=4 gives range 4.
    const uint32_t range = uint32_t(hi) - uint32_t(lo) + 1u;
    // The high 32 bits of draw × range fall in 0..range-1, and the low 32 bits decide whether this
    // draw would bias the result.
    uint64_t product = uint64_t(rng()) * range;
    uint32_t low = uint32_t(product);
    if (low < range) {
        // threshold is 2^32 mod range, the count of low values that would over-represent some
        // results; for range 4 it is 0, so no draw is ever rejected.
        const uint32_t threshold = uint32_t(-range) % range;
        // Redraws only while the low part lies in the biased zone; each redraw consumes one more
        // number from rng and so shifts every later seeded draw.
        while (low < threshold) {
            product = uint64_t(rng()) * range;
            low = uint32_t(product);
        }
    }
    // Example: lo=1, range 4 and a draw of 0xC0000000 give a product whose high part is 3, so the
    // result is 4.
    return lo + int(product >> 32);
}

// The words that stand for one record each, matched exactly (lower case).
constexpr MoveWord kWords[] = {
    {"up", MoveUp}, {"n", MoveUp}, {"north", MoveUp}, {"u", MoveUp},
    {"right", MoveRight}, {"e", MoveRight}, {"east", MoveRight}, {"r", MoveRight},
    {"down", MoveDown}, {"s", MoveDown}, {"south", MoveDown}, {"d", MoveDown},
    {"left", MoveLeft}, {"w", MoveLeft}, {"west", MoveLeft}, {"l", MoveLeft},
    {"spdup", MoveSpeedUp},
    {"spddown", MoveSpeedDown},
    {"face up", MoveFaceUp}, {"fu", MoveFaceUp}, {"fn", MoveFaceUp},
    {"face right", MoveFaceRight}, {"fr", MoveFaceRight}, {"fe", MoveFaceRight},
    {"face down", MoveFaceDown}, {"fd", MoveFaceDown}, {"fs", MoveFaceDown},
    {"face left", MoveFaceLeft}, {"fl", MoveFaceLeft}, {"fw", MoveFaceLeft},
    {"wait100", MoveWait100},
    {"jump start", MoveJumpStart},
    {"jump end", MoveJumpEnd},
    {"vertical up", MoveVerticalUp}, {"vup", MoveVerticalUp},
    {"vertical down", MoveVerticalDown}, {"vdown", MoveVerticalDown},
    {"fly", MoveFly},
    {"nofly", MoveNoFly},
    {"start slip trough", MoveSlipStart},
    {"end slip trough", MoveSlipEnd},
    {"ignore if cant move", MoveIgnoreBlocked},
    {"no ignore if cant move", MoveNoIgnoreBlocked},
    {"turn right", MoveTurnRight},
    {"turn left", MoveTurnLeft},
    {"wait50", MoveWait50},
};

// Once the queue holds kMaxMoveQueue entries, records are dropped silently, so a multi-record
// piece such as Spin can be cut short partway.
void Append(NPC& ev, MoveRecord rec) {
    if (ev.moveQueue.size() < kMaxMoveQueue) ev.moveQueue.push_back(rec);
}

}  // namespace

// The span views the namespace-scope table, so it stays valid for the whole program.
std::span<const MoveWord> MoveWords() { return kWords; }

MovePiece ClassifyMovePiece(std::string_view rawPiece, MoveParseState& st) {
    MovePiece out;
    // written keeps the original case for error reports; all matching below uses the lowered copy.
    out.written = Trim(rawPiece);
    const std::string piece = LowerAscii(out.written);

    if (piece == "wait moving") { out.kind = MovePiece::WaitMoving; return out; }
    // Words match only the whole piece, not a prefix, so «n» matches «n» but not «north east».
    for (const MoveWord& w : kWords)
        if (piece == w.word) { out.kind = MovePiece::Record; out.code = w.code; return out; }
    if (piece == "spin") { out.kind = MovePiece::Spin; return out; }
    if (piece == "random") { out.kind = MovePiece::Random; return out; }
    // «face event id: n» and «unface event id: n»: the number follows the
    // form's length of characters counted from the piece's start.
    auto face = [&](size_t cut, int32_t code) {
        out.kind = MovePiece::FaceEvent;
        out.code = code;
        // For «face event id: 7» the cut of 14 leaves « 7», which trims to «7».
        out.text = Trim(piece.size() > cut ? std::string_view(piece).substr(cut) : std::string_view());
        return out;
    };
    // «unface event id:» is tested first because it contains «face event id:», which would
    // otherwise claim it with the wrong cut length.
    if (piece.find("unface event id:") != std::string::npos) return face(16, MoveUnfaceEvent);
    if (piece.find("face event id:") != std::string::npos) return face(14, MoveFaceEvent);
    if (piece == "forward") { out.kind = MovePiece::Record; out.code = MoveForward; return out; }

    // The goto form arrives in three pieces: «goto(x», «y», «z)».
    out.kind = MovePiece::GotoPart;
    // Any piece containing «goto(» restarts the goto, even in the middle of one, and the cut of 5
    // counts from the piece's start: «goto(12» gives «12».
    if (piece.find("goto(") != std::string::npos) {
        st.gotoStage = 2;
        out.part = 0;
        out.text = piece.size() > 5 ? piece.substr(5) : std::string();
    } else if (st.gotoStage == 2) {
        st.gotoStage = 1;
        out.part = 1;
        out.text = piece;
    } else if (st.gotoStage == 1) {
        st.gotoStage = 0;
        out.part = 2;
        // The last character, expected to be the closing bracket, is cut: «5)» gives «5».
        out.text = piece.empty() ? piece : piece.substr(0, piece.size() - 1);
    } else {
        // With no goto in progress, an unmatched piece is Bad, an empty one included.
        out.kind = MovePiece::Bad;
    }
    TrimInPlace(out.text);
    return out;
}

void ParseMovePiece(TScriptRun& engine, int run, int target, std::string_view rawPiece, MoveParseState& st) {
    World& world = engine.host().play.world;
    // For an invalid target the piece is ignored without being classified, so a goto's stage does
    // not advance either.
    if (!world.validEvent(target)) return;
    MovePiece piece = ClassifyMovePiece(rawPiece, st);
    // The event is looked up at each use instead of being held as a reference, which a resize of
    // world.events would invalidate.
    auto ev = [&]() -> NPC& { return world.events[size_t(target)]; };

    switch (piece.kind) {
    case MovePiece::WaitMoving:
        ev().waitMarker = true;
        // The event's marker is set even when run is invalid; only the run's wait target depends
        // on run.
        if (engine.validRun(run)) engine.runs[size_t(run)].waitTarget = target;
        return;
    case MovePiece::Record:
        Append(ev(), {piece.code, 0, -1});
        return;
    case MovePiece::Spin: {
        // A single draw picks the direction for all four turns.
        int32_t turn = RandomInt(engine.host().rng, 0, 1) ? MoveTurnRight : MoveTurnLeft;
        for (int i = 0; i < 4; ++i) {
            // Waits go only between turns (turn, wait, turn, wait, turn, wait, turn), giving seven
            // records.
            if (i) Append(ev(), {MoveWait50, 0, -1});
            Append(ev(), {turn, 0, -1});
        }
        return;
    }
    case MovePiece::Random:
        // The direction is stored as a negated code: a draw of 3 appends code -3.
        Append(ev(), {-RandomInt(engine.host().rng, 1, 4), 0, -1});
        return;
    case MovePiece::FaceEvent: {
        // A number that does not read becomes -1. The record is appended before the existence
        // check, so even an unknown id leaves a record on the queue.
        const int32_t n = ReadNumber(piece.text).value_or(-1);
        Append(ev(), {piece.code, n, -1});
        if (!world.validEvent(n))
            ReportScriptError(engine, run, Hu("Event mozgatás hiba: nem létezik ilyen event: #id ") + piece.text);
        return;
    }
    case MovePiece::GotoPart: {
        // Queries are expanded in each part separately, before the number is read.
        ExpandQueries(engine, run, piece.text, QueryGoto);
        auto v = ReadNumber(piece.text);
        if (!v) {
            ReportScriptError(engine, run, Hu("Hibás move event parancs: ") + piece.written);
            // Resetting the stage drops the goto, so the next piece is classified afresh.
            st.gotoStage = 0;
            return;
        }
        if (piece.part == 0) st.x = *v;
        else if (piece.part == 1) st.y = *v;
        else {
            st.z = *v;
            MoveRecord rec{st.x, st.y, st.z};
            // A goto equal to the queue's last record is not repeated: «goto(3», «4», «5)» given
            // twice in a row appends {3, 4, 5} only once.
            if (ev().moveQueue.empty() || !(ev().moveQueue.back() == rec)) Append(ev(), rec);
        }
        return;
    }
    case MovePiece::Bad:
        ReportScriptError(engine, run, Hu("Hibás move event parancs: ") + piece.written);
        return;
    }
}

void ParseMoveRoute(TScriptRun& engine, int run, int target, std::string_view route) {
    MoveParseState st;
    for (;;) {
        // Each comma ends a piece, so a trailing comma or an empty route yields an empty piece,
        // which classifies as Bad unless a goto is in progress.
        size_t p = route.find(',');
        ParseMovePiece(engine, run, target, route.substr(0, p), st);
        if (p == std::string_view::npos) break;
        route.remove_prefix(p + 1);
    }
}

}  // namespace rw
