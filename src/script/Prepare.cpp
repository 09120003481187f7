/*
 * Cuts script text into statements at ';' and prepares each one into a code, a bracket argument
 * and a remainder. SplitStatementSpans finds the trimmed byte ranges, SplitStatements copies them,
 * and PrepareScript runs PrepareStatement over each copy in place, so a StatementList's remainders
 * and prepared entries stay index-aligned. PrepareStatement strips comments, lowers a copy for
 * matching, then walks the whole keyword table: every keyword the statement starts with sets the
 * code and cuts the text by its CutShape. FamilyCode refines the switch, var and if keywords using
 * operators and suffixes found in the lowered text.
 */
#include "script/Prepare.h"

#include <algorithm>

#include "common/Text.h"

namespace rw {
namespace {

// How a keyword's statement is cut into bracket argument and remainder.
enum class CutShape {
    Bare,            // no argument, remainder = statement
    Bracket,         // argument = bracket text, no remainder
    BracketTail,     // argument = bracket text, remainder = after "]"
    BracketValue,    // argument = bracket text, remainder = after "="
    // The dropped character is the one right after «]»: «move_event[3] up,down» leaves «up,down».
    MoveList,        // argument = bracket text, remainder = after "]" minus one character
    Pair,            // inner text split at its first ","
    Whole,           // argument = bracket text, remainder = statement
    Message,         // remainder = after "msg" minus one character
    Panorama,        // remainder = inner text
    Wait,            // argument = after the first "x"
};

// Family keywords whose code depends on more than the keyword.
enum class Family { None, Switch, Var, If };

struct Keyword {
    std::string_view word;
    uint32_t code;
    CutShape shape;
    // When family is not None, code is ignored and FamilyCode picks the code from the lowered
    // statement.
    Family family = Family::None;
};

// In the order in which they are tested: a later match wins.
constexpr Keyword kKeywords[] = {
    {"begin", CodeBeginEndif, CutShape::Bare},
    {"endif", CodeBeginEndif, CutShape::Bare},
    {"else", CodeElse, CutShape::Bare},
    {"msg", CodeMsg, CutShape::Message},
    {"switch[", CodeUnrecognised, CutShape::Whole, Family::Switch},
    {"var[", CodeUnrecognised, CutShape::Whole, Family::Var},
    {"if", CodeUnrecognised, CutShape::Whole, Family::If},
    {"move_event[", CodeMoveEvent, CutShape::MoveList},
    {"play_music[", CodePlayMusic, CutShape::Pair},
    {"fade_music[", CodeFadeMusic, CutShape::Pair},
    {"panorama[", CodePanorama, CutShape::Panorama},
    {"setup_hero[", CodeSetupHero, CutShape::BracketValue},
    {"set_hero[", CodeSetHero, CutShape::BracketValue},
    {"set_hero_id[", CodeSetHeroId, CutShape::BracketValue},
    {"copy_eventprop[", CodeCopyEventProp, CutShape::BracketValue},
    {"clear_moves[", CodeClearMoves, CutShape::Bracket},
    {"camera_position[", CodeCameraPosition, CutShape::Bracket},
    {"camera_look_position[", CodeCameraLookPosition, CutShape::Bracket},
    {"camera_mode[", CodeCameraMode, CutShape::Bracket},
    {"hide[", CodeHide, CutShape::Bracket},
    {"show[", CodeShow, CutShape::Bracket},
    {"erase[", CodeErase, CutShape::Bracket},
    {"fix_controls", CodeFixControls, CutShape::Bare},
    {"unfix_controls", CodeUnfixControls, CutShape::Bare},
    {"wait x", CodeWait, CutShape::Wait},
    {"party_add[", CodePartyAdd, CutShape::Bracket},
    {"party_remove[", CodePartyRemove, CutShape::Bracket},
    {"add_item[", CodeAddItem, CutShape::BracketTail},
    {"exit_menu", CodeExitMenu, CutShape::Bare},
    {"enter_menu", CodeEnterMenu, CutShape::Bare},
    {"enable_menu", CodeEnableMenu, CutShape::Bare},
    {"disable_menu", CodeDisableMenu, CutShape::Bare},
    {"msgbox_bg[", CodeMsgboxBg, CutShape::Bracket},
    {"msgbox_position[", CodeMsgboxPosition, CutShape::Bracket},
    {"teleport[", CodeTeleport, CutShape::BracketTail},
    {"camera_teleport", CodeCameraTeleport, CutShape::Bare},
    {"set_event_place[", CodeSetEventPlace, CutShape::BracketTail},
    {"fadeout", CodeFadeout, CutShape::Bare},
    {"fadein", CodeFadein, CutShape::Bare},
    {"flashout", CodeFlashout, CutShape::Bare},
    {"flashin", CodeFlashin, CutShape::Bare},
    {"show_picture[", CodeShowPicture, CutShape::BracketTail},
    {"move_picture[", CodeMovePicture, CutShape::BracketTail},
    {"rotate_picture[", CodeRotatePicture, CutShape::BracketTail},
    {"run_setup", CodeRunSetup, CutShape::Bare},
    {"save_game", CodeSaveGame, CutShape::Bare},
    {"load_game", CodeLoadGame, CutShape::Bare},
    {"play_sound[", CodePlaySound, CutShape::Pair},
    {"stop_sounds", CodeStopSounds, CutShape::Bare},
    {"screen_tone[", CodeScreenTone, CutShape::Bracket},
    {"titlescreen", CodeTitlescreen, CutShape::Bare},
    {"copy_eventlight[", CodeCopyEventLight, CutShape::BracketValue},
    {"carry_event[", CodeCarryEvent, CutShape::BracketValue},
};

// substr clips at the end, so a shorter s just compares unequal.
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}
bool Contains(std::string_view s, std::string_view p) { return s.find(p) != std::string_view::npos; }

// From just after the first "[" up to the first "]"; without "[" the text
// before the first "]"; empty without "]" or with "]" before "[".
std::string BracketText(std::string_view s) {
    size_t close = s.find(']');
    if (close == std::string_view::npos) return {};
    size_t open = s.find('[');
    if (open == std::string_view::npos) return std::string(s.substr(0, close));
    if (close < open) return {};
    // «camera_mode[2] x» gives «2».
    return std::string(s.substr(open + 1, close - open - 1));
}

// The text after the first `c`, or the whole text when there is none.
std::string After(std::string_view s, char c) {
    size_t p = s.find(c);
    return std::string(p == std::string_view::npos ? s : s.substr(p + 1));
}

// Drops one character, such as a blank after a separator; empty text stays empty.
std::string DropFirst(std::string_view s) { return std::string(s.empty() ? s : s.substr(1)); }

// The text after the first occurrence of the (lower-case) keyword, without
// its last character. A keyword written with capitals is not found: then the
// statement loses its first (length - 1) characters instead.
std::string InnerText(std::string_view s, std::string_view keyword) {
    size_t p = s.find(keyword);
    // Example: «play_music[song, 80]» finds the keyword at 0 and starts at 11; dropping the final
    // «]» yields «song, 80».
    size_t from = p == std::string_view::npos ? keyword.size() - 1 : p + keyword.size();
    std::string_view t = from < s.size() ? s.substr(from) : std::string_view();
    if (!t.empty()) t.remove_suffix(1);
    return std::string(t);
}

uint32_t FamilyCode(Family f, std::string_view cls) {
    switch (f) {
    case Family::Switch:
        // These are suffix tests on the lowered statement: «switch[3] on» gives CodeSwitchOn, and
        // any other ending gives CodeUnrecognised.
        if (EndsWith(cls, "on")) return CodeSwitchOn;
        if (EndsWith(cls, "off")) return CodeSwitchOff;
        if (EndsWith(cls, "trigger")) return CodeSwitchToggle;
        return CodeUnrecognised;
    case Family::Var:
        // "/" never survives preparation, so division (CodeVarDiv) cannot be
        // written; it would be tested here, after "*".
        if (Contains(cls, "*")) return CodeVarMul;
        if (Contains(cls, "mod")) return CodeVarMod;
        if (Contains(cls, "+")) return CodeVarAdd;
        if (Contains(cls, "-")) return CodeVarSub;
        return CodeVarSet;
    case Family::If:
        // Any «switch[» inside an if makes it a switch test: «if switch[2] on» gives
        // CodeIfSwitchOn.
        if (Contains(cls, "switch[")) {
            if (EndsWith(cls, "on")) return CodeIfSwitchOn;
            if (EndsWith(cls, "off")) return CodeIfSwitchOff;
            return CodeUnrecognised;
        }
        // «<=» is tested before «<», which it contains, and «>=» is tested before «>». «if var[1]
        // <= 5» gives CodeIfLessEq, and no comparison sign gives CodeIfEqual.
        if (Contains(cls, "<=")) return CodeIfLessEq;
        if (Contains(cls, "<")) return CodeIfLess;
        if (Contains(cls, ">=")) return CodeIfGreaterEq;
        if (Contains(cls, ">")) return CodeIfGreater;
        return CodeIfEqual;
    case Family::None:
        break;
    }
    return CodeUnrecognised;
}

}  // namespace

std::vector<StatementSpan> SplitStatementSpans(std::string_view text) {
    std::vector<StatementSpan> out;
    size_t at = 0;
    for (;;) {
        const size_t p = text.find(';', at);
        const size_t end = p == std::string_view::npos ? text.size() : p;
        const std::string_view piece = TrimView(text.substr(at, end - at));
        // TrimView returns a view into text, so the pointer difference is the byte offset; «a;\nb»
        // yields the spans {0,1} and {3,4}.
        const size_t begin = size_t(piece.data() - text.data());
        out.push_back({begin, begin + piece.size()});
        if (p == std::string_view::npos) break;
        // The ";" and the character after it are dropped.
        at = std::min(p + 2, text.size());
    }
    return out;
}

std::vector<std::string> SplitStatements(std::string_view text) {
    std::vector<std::string> out;
    // Each statement is a copy, so the later in-place preparation leaves text untouched.
    for (const StatementSpan& s : SplitStatementSpans(text)) out.emplace_back(text.substr(s.begin, s.end - s.begin));
    return out;
}

scriptTp PrepareStatement(std::string& s) {
    // Everything from the first «//» on is removed, then every remaining '/' goes too: «var[1] =
    // 4/2» becomes «var[1] = 42».
    size_t comment = s.find("//");
    if (comment != std::string::npos) s.erase(comment);
    std::erase(s, '/');

    // The lowered copy is made once and never updated, so every keyword is tested against the
    // original statement even after earlier matches have cut s.
    const std::string cls = LowerAscii(s);
    scriptTp tp;
    // A statement that was only a comment becomes empty and gets CodeEmpty; anything else stays
    // unrecognised until a keyword matches.
    tp.code = cls.empty() ? CodeEmpty : CodeUnrecognised;

    // There is no break, so every matching keyword applies in turn. The only overlapping words are
    // «msg» and the «msgbox» ones: «msgbox_bg[2]» first matches «msg», whose cut leaves
    // «ox_bg[2]», then matches «msgbox_bg[», whose Bracket cut still finds «2» and clears s.
    for (const Keyword& k : kKeywords) {
        if (!StartsWith(cls, k.word)) continue;
        tp.code = k.family == Family::None ? k.code : FamilyCode(k.family, cls);
        switch (k.shape) {
        case CutShape::Bare:
            tp.arg.clear();
            break;
        case CutShape::Bracket:
            tp.arg = BracketText(s);
            s.clear();
            break;
        case CutShape::BracketTail:
            tp.arg = BracketText(s);
            s = After(s, ']');
            break;
        case CutShape::BracketValue:
            tp.arg = BracketText(s);
            // «set_hero[2] = 5» gives the argument «2» and, after trimming, the remainder «5».
            s = After(s, '=');
            break;
        case CutShape::MoveList:
            tp.arg = BracketText(s);
            s = DropFirst(After(s, ']'));
            break;
        case CutShape::Pair: {
            std::string inner = InnerText(s, k.word);
            size_t comma = inner.find(',');
            // Without a comma, the argument is empty and the remainder is the whole inner text
            // minus its first character.
            if (comma == std::string::npos) {
                tp.arg.clear();
                s = DropFirst(inner);
            } else {
                tp.arg = inner.substr(0, comma);
                // The one character after the comma is dropped: «song, 80» gives the argument
                // «song» and the remainder «80».
                s = DropFirst(std::string_view(inner).substr(comma + 1));
            }
            break;
        }
        case CutShape::Whole:
            tp.arg = BracketText(s);
            break;
        case CutShape::Message: {
            tp.arg.clear();
            size_t p = s.find("msg");
            // The keyword is searched for in the original case. A capitalised «MSG» is not found,
            // so four characters are dropped instead, and both «MSG Hello» and «msg Hello» leave
            // «Hello».
            s = p == std::string::npos ? (s.size() > 4 ? s.substr(4) : std::string())
                                       : DropFirst(std::string_view(s).substr(p + 3));
            break;
        }
        case CutShape::Panorama:
            tp.arg.clear();
            s = InnerText(s, k.word);
            break;
        case CutShape::Wait:
            // «wait x 30» gives the argument «30» after trimming, and no remainder is kept.
            tp.arg = After(s, 'x');
            s.clear();
            break;
        }
    }
    // Trimming happens once, after every match, so the cuts above may leave blanks at either end.
    s = Trim(s);
    tp.arg = Trim(tp.arg);
    return tp;
}

void PrepareScript(std::vector<std::string>& statements, std::vector<scriptTp>& prepared) {
    // prepared is resized to match, so both vectors share indices, while each statement is
    // rewritten into its remainder.
    prepared.resize(statements.size());
    for (size_t i = 0; i < statements.size(); ++i) prepared[i] = PrepareStatement(statements[i]);
}

StatementList BuildStatementList(std::string_view text) {
    StatementList l;
    // remainders starts as the split statements and, once PrepareScript has run, holds their
    // remainders.
    l.remainders = SplitStatements(text);
    PrepareScript(l.remainders, l.prepared);
    return l;
}

}  // namespace rw
