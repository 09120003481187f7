// Cutting scripts into statements and preparing them into codes, bracket
// arguments and remainders.
#include <gtest/gtest.h>

#include "script/Prepare.h"

using namespace rw;

namespace {

// One prepared statement flattened to its code, bracket argument and remainder, comparable so that
// whole lists can be checked in one expectation.
struct Prepared {
    uint32_t code;
    std::string arg;
    std::string remainder;
    bool operator==(const Prepared&) const = default;
};

// Lets gtest print mismatched lists readably.
std::ostream& operator<<(std::ostream& o, const Prepared& p) {
    return o << "{" << p.code << ", \"" << p.arg << "\", \"" << p.remainder << "\"}";
}

// Pairs each prepared entry with the remainder at the same index, so the list must hold as many
// remainders as prepared entries.
std::vector<Prepared> Prepare(const std::string& text) {
    StatementList l = BuildStatementList(text);
    std::vector<Prepared> out;
    for (size_t i = 0; i < l.prepared.size(); ++i) out.push_back({l.prepared[i].code, l.prepared[i].arg, l.remainders[i]});
    return out;
}

TEST(SplitStatements, SemicolonDropsTheNextCharacterAndTheTailIsAlwaysKept) {
    struct Case { std::string text; std::vector<std::string> statements; };
    const Case cases[] = {
        {"a;\nb;", {"a", "b", ""}},
        {"a;b", {"a", ""}},
        {"a; b", {"a", "b"}},
        {"  a  ;\r\n  b\n c ;", {"a", "b\n c", ""}},  // line breaks inside a statement stay
        {"", {""}},
        {";", {"", ""}},
        {";;;", {"", "", ""}},  // the second ";" is the dropped character
    };
    for (const Case& c : cases) EXPECT_EQ(SplitStatements(c.text), c.statements) << c.text;
}

TEST(PrepareScript, StatementsPrepareToCodeArgumentAndRemainder) {
    struct Case { std::string text; std::vector<Prepared> out; };
    // Begin, else and endif keep their own text as the remainder. A slash anywhere is removed, so
    // "a/b" becomes "ab" and "8 / 2" loses its division. A minus inside the bracket, as in
    // "hp-max", also gives CodeVarSub. A keyword glued to its text loses the first character, as
    // "msgHello" shows.
    const Case cases[] = {
        {"a;\nb;", {{CodeUnrecognised, "", "a"}, {CodeUnrecognised, "", "b"}, {CodeEmpty, "", ""}}},
        // a comment runs to the next ";" and swallows the statement below it
        {"// note\nmsg Hello;", {{CodeEmpty, "", ""}, {CodeEmpty, "", ""}}},
        {"// note;\nmsg Hello;", {{CodeEmpty, "", ""}, {CodeMsg, "", "Hello"}, {CodeEmpty, "", ""}}},
        {"msg Hello // greeting", {{CodeMsg, "", "Hello"}}},
        {"msg a/b", {{CodeMsg, "", "ab"}}},
        {"msgHello", {{CodeMsg, "", "ello"}}},
        {"MSG Hello", {{CodeMsg, "", "Hello"}}},
        {"Hide[3]", {{CodeHide, "3", ""}}},
        {"Begin", {{CodeBeginEndif, "", "Begin"}}},
        {"ELSE", {{CodeElse, "", "ELSE"}}},
        {"endif", {{CodeBeginEndif, "", "endif"}}},
        {"dance", {{CodeUnrecognised, "", "dance"}}},
        {"switch[1] on", {{CodeSwitchOn, "1", "switch[1] on"}}},
        {"switch[Door] off", {{CodeSwitchOff, "Door", "switch[Door] off"}}},
        {"switch[1] trigger", {{CodeSwitchToggle, "1", "switch[1] trigger"}}},
        {"switch[5] toggle", {{CodeUnrecognised, "5", "switch[5] toggle"}}},
        // the blank before the comment stays at the end of the classification text
        {"switch[1] on // open the gate", {{CodeUnrecognised, "1", "switch[1] on"}}},
        {"var[1] = 5", {{CodeVarSet, "1", "var[1] = 5"}}},
        {"var[1] = 1 + 2", {{CodeVarAdd, "1", "var[1] = 1 + 2"}}},
        {"var[7] = var(2) - 1", {{CodeVarSub, "7", "var[7] = var(2) - 1"}}},
        {"var[hp-max] = 5", {{CodeVarSub, "hp-max", "var[hp-max] = 5"}}},
        {"var[1] = 3 * 4", {{CodeVarMul, "1", "var[1] = 3 * 4"}}},
        {"var[1] = 7 MOD 2", {{CodeVarMod, "1", "var[1] = 7 MOD 2"}}},
        {"var[1] = 8 / 2", {{CodeVarSet, "1", "var[1] = 8  2"}}},  // no division: "/" is gone
        {"if var(1) = 2", {{CodeIfEqual, "", "if var(1) = 2"}}},
        {"if var(1) 2", {{CodeIfEqual, "", "if var(1) 2"}}},
        {"if 1 <= 2", {{CodeIfLessEq, "", "if 1 <= 2"}}},
        {"if 1 < 2", {{CodeIfLess, "", "if 1 < 2"}}},
        {"if 1 >= 2", {{CodeIfGreaterEq, "", "if 1 >= 2"}}},
        {"if 1 > 2", {{CodeIfGreater, "", "if 1 > 2"}}},
        {"if switch[2] on", {{CodeIfSwitchOn, "2", "if switch[2] on"}}},
        {"IF Switch[2] OFF", {{CodeIfSwitchOff, "2", "IF Switch[2] OFF"}}},
        {"if switch[2] maybe", {{CodeUnrecognised, "2", "if switch[2] maybe"}}},
        {"msgbox_bg[off]", {{CodeMsgboxBg, "off", ""}}},
        {"msgbox_position[top]", {{CodeMsgboxPosition, "top", ""}}},
        {"fade_music[40, 2]", {{CodeFadeMusic, "40", "2"}}},
        {"panorama[a,b,c,d,e,f]", {{CodePanorama, "", "a,b,c,d,e,f"}}},
        {"play_music[theme.mp3,80]", {{CodePlayMusic, "theme.mp3", "0"}}},
        {"play_music[theme.mp3, 80]", {{CodePlayMusic, "theme.mp3", "80"}}},
        {"play_sound[door.wav]", {{CodePlaySound, "", "oor.wav"}}},
        {"PLAY_MUSIC[a,b]", {{CodePlayMusic, "[a", ""}}},  // capitals: the keyword is not found
        {"move_event[3] up, down", {{CodeMoveEvent, "3", "up, down"}}},
        {"teleport[town\\inn.map] 5, 6, 1, up", {{CodeTeleport, "town\\inn.map", "5, 6, 1, up"}}},
        {"camera_teleport", {{CodeCameraTeleport, "", "camera_teleport"}}},
        {"show_picture[1] a.bmp, 1, 2", {{CodeShowPicture, "1", "a.bmp, 1, 2"}}},
        {"set_hero[this] = 2", {{CodeSetHero, "this", "2"}}},
        {"wait x100", {{CodeWait, "100", ""}}},
        {"add_item[Potion] -3", {{CodeAddItem, "Potion", "-3"}}},
        {"if 1 = 1 ] [x", {{CodeIfEqual, "", "if 1 = 1 ] [x"}}},  // "]" before "[": empty argument
        {"hide[3", {{CodeHide, "", ""}}},        // no "]": empty argument
        {"screen_tone[1,2,3", {{CodeScreenTone, "", ""}}},
        {"carry_event[7] = -1", {{CodeCarryEvent, "7", "-1"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Prepare(c.text), c.out) << c.text;
}

TEST(PrepareScript, EveryCommandKeywordGetsItsOwnCodeInOrder) {
    const char* words[] = {
        "move_event[", "play_music[", "fade_music[", "panorama[", "setup_hero[", "set_hero[", "set_hero_id[",
        "copy_eventprop[", "clear_moves[", "camera_position[", "camera_look_position[", "camera_mode[", "hide[",
        "show[", "erase[", "fix_controls", "unfix_controls", "wait x", "party_add[", "party_remove[", "add_item[",
        "exit_menu", "enter_menu", "enable_menu", "disable_menu", "msgbox_bg[", "msgbox_position[", "teleport[",
        "camera_teleport", "set_event_place[", "fadeout", "fadein", "flashout", "flashin", "show_picture[",
        "move_picture[", "rotate_picture[", "run_setup", "save_game", "load_game", "play_sound[", "stop_sounds",
        "screen_tone[", "titlescreen", "copy_eventlight[", "carry_event["};
    // The codes from CodeMoveEvent to CodeCarryEvent run consecutively in this list's order, so
    // each keyword must give the code one above the previous one.
    uint32_t code = CodeMoveEvent;
    for (const char* w : words) {
        // Appending "1]" closes the argument of bracketed keywords; keywords without a bracket
        // just get it as trailing text.
        std::string s = std::string(w) + "1]";
        EXPECT_EQ(PrepareStatement(s).code, code) << w;
        ++code;
    }
    // The final count shows the list covers the whole range, ending right after CodeCarryEvent.
    EXPECT_EQ(code, uint32_t(CodeCarryEvent) + 1);
}

}  // namespace
