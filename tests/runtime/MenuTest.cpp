// The menu state machine driven by keys: cursors, the item list's pages,
// item use, the cancel paths, the title's choices and when the menu may open.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "runtime/MenuFixture.h"

using namespace rw;
using namespace rwtest;

namespace {

TEST(MenuKeys, TitleCursorWrapsBothWays) {
    MenuWorld w;
    w.menu().GoToTitle();
    w.MenuFrame();
    w.Tap(Key::Up);
    EXPECT_EQ(w.menu().cursor, 2) << "up on the first entry selects Kilépés";
    w.Tap(Key::Down);
    EXPECT_EQ(w.menu().cursor, 0) << "down on Kilépés selects Új játék";
    w.Tap(Key::Down);
    w.Tap(Key::Down);
    EXPECT_EQ(w.menu().cursor, 2);
}

TEST(MenuKeys, AHeldKeyActsOnceAndKeyDelaysHoldTheNext) {
    MenuWorld w;
    w.menu().GoToTitle();
    w.MenuFrame();
    w.form->FormKeyDown(Key::Down);
    for (int i = 0; i < 3; ++i) w.MenuFrame();   // 51 ms: one step, then the 100 ms delay
    EXPECT_EQ(w.menu().cursor, 1);
    for (int i = 0; i < 6; ++i) w.MenuFrame();   // past the delay: the held key steps again
    EXPECT_EQ(w.menu().cursor, 2);
    w.form->FormKeyUp(Key::Down);

    // Confirm held on "Betöltés" with no saves: acts once, then the latch holds it.
    w.menu().cursor = 1;
    w.form->FormKeyDown(Key::Enter);
    for (int i = 0; i < 20; ++i) w.MenuFrame();
    EXPECT_EQ(w.menu().state, MenuTitle);
    EXPECT_EQ(w.menu().cursor, 1) << "no saves: the title stays with Betöltés selected";
    EXPECT_TRUE(w.menu().confirmLatch);
}

TEST(MenuKeys, ItemListPagesWithLeftAndRight) {
    MenuWorld w;
    for (int i = 1; i <= 15; ++i) w.AddItem(i, "item " + std::to_string(i), i);
    w.OpenMenu();
    w.Tap(Key::Enter);
    ASSERT_EQ(w.menu().state, MenuItems);
    ASSERT_EQ(w.menu().itemList.size(), 15u);
    w.Taps(Key::Down, 3);
    EXPECT_EQ(w.menu().cursor, 3);
    w.Tap(Key::Right);
    EXPECT_EQ(w.menu().cursor, 14);
    w.Tap(Key::Right);
    EXPECT_EQ(w.menu().cursor, 14) << "never beyond the last row";
    w.Tap(Key::Left);
    EXPECT_EQ(w.menu().cursor, 3);
    w.Tap(Key::Left);
    EXPECT_EQ(w.menu().cursor, 0) << "never below 0";
    w.Tap(Key::Up);
    EXPECT_EQ(w.menu().cursor, 14) << "up from the first row wraps to the last";
    w.Tap(Key::Down);
    EXPECT_EQ(w.menu().cursor, 0);
}

TEST(MenuKeys, ItemUse) {
    MenuWorld w;
    w.AddItem(2, "Kulcs", 3);                                   // no use script
    w.AddItem(5, "Gyógyfű", 1, "  msg Jobban vagy.;  ");        // the last one
    w.OpenMenu();
    w.Tap(Key::Enter);
    ASSERT_EQ(w.menu().itemList, (std::vector<int32_t>{2, 5}));

    // An empty script neither uses the item up nor closes the menu.
    w.Tap(Key::Enter);
    EXPECT_EQ(w.db().items[2].count, 3);
    EXPECT_TRUE(w.menu().menuOpen);
    EXPECT_EQ(w.menu().state, MenuItems);
    EXPECT_TRUE(w.form->scriptRun().runs.empty());

    // The last unit: consumed, gone from the list, its script runs blocking the hero.
    w.Tap(Key::Down);
    w.Tap(Key::Enter);
    EXPECT_EQ(w.db().items[5].count, 0);
    EXPECT_EQ(w.menu().itemList, (std::vector<int32_t>{2}));
    EXPECT_FALSE(w.menu().menuOpen);
    EXPECT_EQ(w.menu().state, MenuMain);
    EXPECT_EQ(w.menu().itemCursorMemory, 1);
    EXPECT_EQ(w.form->scriptRun().heroBlocking, 1);
    EXPECT_TRUE(w.form->scriptRun().temporary);
    w.form->scriptRun().RunScriptsFrame(17);
    ASSERT_EQ(w.form->scriptRun().messages.size(), 1u);
    EXPECT_EQ(Cp1250ToUtf8(w.form->scriptRun().messages.front().text), "Jobban vagy.");

    // Next time the remembered row is past the end: the cursor restarts at 0.
    w.form->scriptRun().ClearRuns();
    w.OpenMenu();
    w.Tap(Key::Enter);
    EXPECT_EQ(w.menu().state, MenuItems);
    EXPECT_EQ(w.menu().cursor, 0);
    // The main page's cursor wraps over its own five rows again.
    w.Tap(Key::Escape);
    w.Tap(Key::Up);
    EXPECT_EQ(w.menu().cursor, 4);
}

TEST(MenuKeys, EmptyItemListShowsNothingAndConfirmDoesNothing) {
    MenuWorld w;
    w.OpenMenu();
    w.Tap(Key::Enter);
    ASSERT_EQ(w.menu().state, MenuItems);
    w.Tap(Key::Down);
    w.Tap(Key::Right);
    EXPECT_EQ(w.menu().cursor, 0);
    w.Tap(Key::Enter);
    EXPECT_EQ(w.menu().state, MenuItems);
    EXPECT_TRUE(w.menu().menuOpen);
}

TEST(MenuKeys, CancelPaths) {
    MenuWorld w;
    w.AddItem(1, "Kenyér", 2);
    w.OpenMenu();
    w.Tap(Key::Enter);
    w.Tap(Key::Escape);
    EXPECT_EQ(w.menu().state, MenuMain);
    EXPECT_EQ(w.menu().cursor, 0) << "back on Tárgyak";
    EXPECT_TRUE(w.menu().menuOpen);

    w.Tap(Key::Up);   // Kilépés
    w.Tap(Key::Enter);
    ASSERT_EQ(w.menu().state, MenuQuit);
    w.Tap(Key::Escape);
    EXPECT_EQ(w.menu().state, MenuMain);
    EXPECT_EQ(w.menu().cursor, 4) << "back on Kilépés";

    w.Tap(Key::Enter);
    w.Tap(Key::Down);   // Nem
    w.Tap(Key::Enter);
    EXPECT_EQ(w.menu().state, MenuMain);
    EXPECT_EQ(w.menu().cursor, 4);

    // Rows 1 to 3 are disabled entries: confirm does nothing there.
    w.menu().cursor = 2;
    w.Tap(Key::Enter);
    EXPECT_EQ(w.menu().state, MenuMain);
    EXPECT_TRUE(w.menu().menuOpen);

    w.Tap(Key::Escape);
    EXPECT_FALSE(w.menu().menuOpen) << "cancel on the main page closes the menu";
    EXPECT_EQ(w.menu().cursor, 0);
}

TEST(MenuKeys, QuitToTitleAndQuitTheProgram) {
    MenuWorld w;
    ::mkdir((w.dir / "music").c_str(), 0755);
    ASSERT_TRUE(WriteFileAtomic(w.dir / "music/titlescreen.mp3", std::vector<uint8_t>(16, 1)));
    w.OpenMenu();
    w.Tap(Key::Up);
    w.Tap(Key::Enter);
    w.Tap(Key::Enter);   // Igen
    EXPECT_FALSE(w.menu().gameRunning);
    EXPECT_EQ(w.menu().state, MenuTitle);
    EXPECT_EQ(w.menu().cursor, 0);
    EXPECT_EQ(w.form->bgzene().currentName, "titlescreen.mp3");
    EXPECT_EQ(w.form->functions().fadeLevel, 255.0f);
    EXPECT_FALSE(w.form->flags.closeRequested);

    w.Tap(Key::Up);
    w.Tap(Key::Enter);   // Kilépés
    EXPECT_TRUE(w.form->flags.closeRequested);
}

TEST(MenuKeys, MenuRefusedWhileAHeroBlockingRunIsLiveOrAfterDisableMenu) {
    MenuWorld w;
    w.form->game.world.events.emplace_back();
    w.form->hero.event = 0;
    auto escape = [&] {
        w.form->FormKeyDown(Key::Escape);
        w.form->iranyitas();
        w.form->FormKeyUp(Key::Escape);
        bool opening = w.menu().menuOpening;
        w.menu().CloseGameMenu();
        w.menu().keyDelay = 0;
        return opening;
    };
    EXPECT_TRUE(escape());

    w.form->scriptRun().heroBlocking = 1;
    EXPECT_FALSE(escape());
    w.form->scriptRun().heroBlocking = 0;

    w.menu().menuDisabled = true;
    EXPECT_FALSE(escape());
    w.menu().menuDisabled = false;

    // The key delay of a toggle holds the cancel key for 150 ms of hero control.
    w.form->FormKeyDown(Key::Escape);
    w.form->iranyitas();
    EXPECT_TRUE(w.menu().menuOpening);
    w.menu().TakeMenuSnapshot();
    w.menu().ToggleGameMenu();   // closed again
    EXPECT_FALSE(w.menu().menuOpen);
    for (int i = 0; i < 8; ++i) w.form->iranyitas();   // 136 ms
    EXPECT_FALSE(w.menu().menuOpening);
    w.form->iranyitas();
    EXPECT_TRUE(w.menu().menuOpening);
}

TEST(MenuKeys, ScriptsDoNotRunWhileTheMenuIsOpen) {
    MenuWorld w;
    w.form->game.world.events.emplace_back();
    w.form->game.world.events[0].pages[0] = "var[1] = var(1) + 1;";
    w.form->game.world.events[0].trigger = TriggerParallel;
    w.form->scriptRun().StartRun(0, 0);
    w.OpenMenu();
    w.form->scriptRun().RunScriptsFrame(17);
    EXPECT_EQ(w.db().variables[1], 0);
    w.menu().CloseGameMenu();
    w.form->scriptRun().RunScriptsFrame(17);
    EXPECT_GT(w.db().variables[1], 0);
}

}  // namespace
