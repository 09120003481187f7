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

struct MoveWord {
    std::string_view word;
    int32_t code;
};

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

void Append(NPC& ev, MoveRecord rec) {
    if (ev.moveQueue.size() < kMaxMoveQueue) ev.moveQueue.push_back(rec);
}

// «face event id: n» and «unface event id: n»: the number follows the form's
// length of characters counted from the piece's start.
void FaceEvent(TScriptRun& engine, int run, NPC& target, const std::string& piece, size_t cut, int32_t code) {
    std::string num = Trim(piece.size() > cut ? std::string_view(piece).substr(cut) : std::string_view());
    int32_t n = ReadNumber(num).value_or(-1);
    Append(target, {code, n, -1});
    if (!engine.host().play.world.validEvent(n))
        ReportScriptError(engine, run, Hu("Event mozgatás hiba: nem létezik ilyen event: #id ") + num);
}

}  // namespace

void ParseMovePiece(TScriptRun& engine, int run, int target, std::string_view rawPiece, MoveParseState& st) {
    World& world = engine.host().play.world;
    if (!world.validEvent(target)) return;
    const std::string written = Trim(rawPiece);
    const std::string piece = LowerAscii(written);
    auto ev = [&]() -> NPC& { return world.events[size_t(target)]; };

    if (piece == "wait moving") {
        ev().waitMarker = true;
        if (engine.validRun(run)) engine.runs[size_t(run)].waitTarget = target;
        return;
    }
    for (const MoveWord& w : kWords)
        if (piece == w.word) { Append(ev(), {w.code, 0, -1}); return; }
    if (piece == "spin") {
        int32_t turn = std::uniform_int_distribution<int>(0, 1)(engine.host().rng) ? MoveTurnRight : MoveTurnLeft;
        for (int i = 0; i < 4; ++i) {
            if (i) Append(ev(), {MoveWait50, 0, -1});
            Append(ev(), {turn, 0, -1});
        }
        return;
    }
    if (piece == "random") {
        Append(ev(), {-std::uniform_int_distribution<int>(1, 4)(engine.host().rng), 0, -1});
        return;
    }
    if (piece.find("unface event id:") != std::string::npos) { FaceEvent(engine, run, ev(), piece, 16, MoveUnfaceEvent); return; }
    if (piece.find("face event id:") != std::string::npos) { FaceEvent(engine, run, ev(), piece, 14, MoveFaceEvent); return; }
    if (piece == "forward") { Append(ev(), {MoveForward, 0, -1}); return; }

    // The goto form arrives in three pieces: «goto(x», «y», «z)».
    auto readPart = [&](std::string text, int32_t& out) {
        TrimInPlace(text);
        ExpandQueries(engine, run, text, QueryGoto);
        if (auto v = ReadNumber(text)) { out = *v; return true; }
        ReportScriptError(engine, run, Hu("Hibás move event parancs: ") + written);
        st.gotoStage = 0;
        return false;
    };
    if (piece.find("goto(") != std::string::npos) {
        st.gotoStage = 2;
        readPart(piece.size() > 5 ? piece.substr(5) : std::string(), st.x);
    } else if (st.gotoStage == 2) {
        st.gotoStage = 1;
        readPart(piece, st.y);
    } else if (st.gotoStage == 1) {
        st.gotoStage = 0;
        if (readPart(piece.empty() ? piece : piece.substr(0, piece.size() - 1), st.z)) {
            MoveRecord rec{st.x, st.y, st.z};
            if (ev().moveQueue.empty() || !(ev().moveQueue.back() == rec)) Append(ev(), rec);
        }
    } else {
        ReportScriptError(engine, run, Hu("Hibás move event parancs: ") + written);
    }
}

void ParseMoveRoute(TScriptRun& engine, int run, int target, std::string_view route) {
    MoveParseState st;
    for (;;) {
        size_t p = route.find(',');
        ParseMovePiece(engine, run, target, route.substr(0, p), st);
        if (p == std::string_view::npos) break;
        route.remove_prefix(p + 1);
    }
}

}  // namespace rw
