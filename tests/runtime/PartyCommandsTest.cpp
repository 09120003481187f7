// The statements of the party, the inventory, the message box settings and
// the menus, run through the interpreter.
#include <gtest/gtest.h>

#include "runtime/gmenu.h"
#include "script/ScriptFixture.h"

using namespace rw;
using namespace rwtest;

namespace {

// The base world for these tests: hero 1 "Aliz" is in the party, hero 2 "Bence" is not, Potion
// (item 1) has 2, Elixir (item 7) has none, and variable 3 holds 7.
struct PartyWorld : ScriptWorld {
    PartyWorld() {
        db().heroes[1].name.set("Aliz");
        db().heroes[1].inParty = 1;
        db().heroes[2].name.set("Bence");
        db().items[1].name.set("Potion");
        db().items[1].count = 2;
        db().items[7].name.set("Elixir");
        // Variable 3 = 7 lets var(3) stand for item 7 as an index or for 7 as a quantity.
        db().variables[3] = 7;
    }
    // Runs `script` as a push-key page to its end and returns the errors.
    std::vector<std::string> Run(const std::string& script) {
        // The page runs to its end within this call, so its effects are visible as soon as Run
        // returns.
        Trigger(AddEvent(script));
        RunToEnd();
        return Errors();
    }
};

// Builds an expected error: the message plus the location suffix for event 0, page 1 and the given
// 1-based script line.
std::string At(int line, const std::string& text) {
    return text + " (EventID: 0, oldal: 1, sor: " + std::to_string(line) + ")";
}

TEST(PartyCommands, PartyAddAndRemove) {
    PartyWorld w;
    // Bence is added by name (hero 2), hero 1 is removed by number, and the spaces around 4 are
    // accepted.
    EXPECT_TRUE(w.Run("party_add[Bence];\nparty_remove[1];\nparty_add[ 4 ];").empty());
    EXPECT_EQ(w.db().heroes[1].inParty, 0);
    EXPECT_EQ(w.db().heroes[2].inParty, 1);
    EXPECT_EQ(w.db().heroes[4].inParty, 1);
}

TEST(PartyCommands, UnknownHeroesAreReported) {
    PartyWorld w;
    // Hero 4 is accepted in the test above while 5 is refused here, as are 0 and an unknown name;
    // each error quotes the value as written.
    EXPECT_EQ(w.Run("party_add[5];\nparty_add[Nobody];\nparty_remove[0];"),
              (std::vector<std::string>{At(1, "Hibás hős azonosító: 5"), At(2, "Hibás hős azonosító: Nobody"),
                                        At(3, "Hibás hős azonosító: 0")}));
    // A failed removal leaves hero 1 in the party.
    EXPECT_EQ(w.db().heroes[1].inParty, 1);
}

TEST(PartyCommands, AddItem) {
    struct Case {
        const char* script;
        int item, count;
        std::vector<std::string> errors;
    };
    // Potion starts at 2. Adding -3 floors the count at 0, adding 200 caps it at 99, and var(3)
    // adds 7 to reach 9. [var(3)] selects item 7, which gets 4. A bad quantity or item id reports
    // an error and leaves Potion at 2.
    const Case cases[] = {
        {"add_item[Potion] -3;", 1, 0, {}},
        {"add_item[Potion] 200;", 1, 99, {}},
        {"add_item[1] var(3);", 1, 9, {}},
        {"add_item[var(3)] 4;", 7, 4, {}},
        {"add_item[Potion] many;", 1, 2, {At(1, "Hibás tárgy mennyiség: many")}},
        {"add_item[1001] 1;", 1, 2, {At(1, "Hibás tárgy azonosító: 1001")}},
        {"add_item[0] 1;", 1, 2, {At(1, "Hibás tárgy azonosító: 0")}},
        {"add_item[Gold] 1;", 1, 2, {At(1, "Hibás tárgy azonosító: Gold")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // A fresh world for each case, so Potion always starts at 2.
        PartyWorld w;
        EXPECT_EQ(w.Run(c.script), c.errors);
        EXPECT_EQ(w.db().items[size_t(c.item)].count, c.count);
    }
}

TEST(PartyCommands, MessageBoxSettings) {
    PartyWorld w;
    // The reference stays valid across the runs below, so each check sees the settings left by the
    // statements before it.
    Tgamemenu& m = w.form->gamemenu();
    w.Run("msgbox_bg[off];\nmsgbox_position[middle];");
    EXPECT_TRUE(m.msgBackgroundOff);
    // middle is stored as 1, top as 2 and bottom as 0.
    EXPECT_EQ(m.msgPosition, 1);
    w.Run("msgbox_bg[maybe];\nmsgbox_position[left];");
    EXPECT_TRUE(m.msgBackgroundOff) << "other words change nothing";
    EXPECT_EQ(m.msgPosition, 1);
    w.Run("msgbox_bg[ON];\nmsgbox_position[TOP];\nmsgbox_position[Middle];");
    EXPECT_TRUE(m.msgBackgroundOff) << "the words count in lower case only";
    EXPECT_EQ(m.msgPosition, 1);
    w.Run("msgbox_bg[on];\nmsgbox_position[top];");
    EXPECT_FALSE(m.msgBackgroundOff);
    EXPECT_EQ(m.msgPosition, 2);
    w.Run("msgbox_position[bottom];");
    EXPECT_EQ(m.msgPosition, 0);
    EXPECT_TRUE(w.Errors().empty());
}

TEST(PartyCommands, MenuStatements) {
    PartyWorld w;
    Tgamemenu& m = w.form->gamemenu();
    // While the menu is disabled, ToggleGameMenu does not start opening it.
    w.Run("disable_menu;");
    EXPECT_TRUE(m.menuDisabled);
    m.ToggleGameMenu();
    EXPECT_FALSE(m.menuOpening);
    w.Run("enable_menu;");
    EXPECT_FALSE(m.menuDisabled);
    // exit_menu and enter_menu cancel an opening that is not shown yet; neither opens the menu.
    for (const char* s : {"exit_menu;", "enter_menu;"}) {
        // Reset on each pass, because the statement run below leaves keyDelay at 150.
        m.keyDelay = 0;
        m.ToggleGameMenu();
        ASSERT_TRUE(m.menuOpening);
        w.Run(s);
        EXPECT_FALSE(m.menuOpening) << s;
        EXPECT_FALSE(m.menuOpen) << s;
        EXPECT_EQ(m.keyDelay, 150);
    }
    // With no opening pending, enter_menu leaves the menu closed.
    w.Run("enter_menu;");
    EXPECT_FALSE(m.menuOpen);
}

TEST(PartyCommands, LoadGameWithoutSavesGoesOnAtOnce) {
    PartyWorld w;
    // With no saves, load_game does not stop the script: the assignment after it runs in the same
    // frame.
    int e = w.AddEvent("load_game;\nvar[1] = 1;");
    w.Trigger(e);
    w.Frames(1);
    EXPECT_EQ(w.db().variables[1], 1);
    EXPECT_FALSE(w.form->gamemenu().menuOpen);
    EXPECT_EQ(w.form->gamemenu().state, MenuMain);
}

TEST(PartyCommands, TitlescreenStopsPlayAndEndsTheFrame) {
    PartyWorld w;
    // Both events run in parallel, and each is started directly before the frame.
    w.AddEvent("titlescreen;\nvar[1] = 1;", TriggerParallel);
    w.AddEvent("var[2] = 1;", TriggerParallel);
    w.engine().StartRun(0, 0);
    w.engine().StartRun(1, 0);
    w.Frames(1);
    // After a single frame, play has stopped and the title state is set. Neither variable was
    // assigned, so the statement after titlescreen did not run and the other event did not run
    // either.
    EXPECT_FALSE(w.form->gamemenu().gameRunning);
    EXPECT_EQ(w.form->gamemenu().state, MenuTitle);
    EXPECT_EQ(w.db().variables[1], 0);
    EXPECT_EQ(w.db().variables[2], 0) << "no other script runs in this frame";
}

TEST(PartyCommands, SaveGameWithoutAMapWritesNothingButStillConfirms) {
    PartyWorld w;
    // There is no map loaded, so nothing is saved, but the confirmation is still queued.
    w.Trigger(w.AddEvent("save_game;\nmsg A;"));
    w.Frames(1);
    // The confirmation is the only queued message; its text is stored in Windows-1250 and
    // converted for the comparison.
    ASSERT_EQ(w.engine().messages.size(), 1u);
    EXPECT_EQ(Cp1250ToUtf8(w.engine().messages.front().text), "** Játék elmentve! **");
    EXPECT_EQ(w.engine().runs[0].userWait, 1);
    EXPECT_EQ(w.engine().runs[0].line, 1) << "the live run goes on with the statement after save_game";
    w.RunToEnd();
    // Finishing the run shows the confirmation first, then the script's own message.
    EXPECT_EQ(w.Shown(), (std::vector<std::string>{"** Játék elmentve! **", "A"}));
}

}  // namespace
