// Golden pictures of the title screen, the game menu, the item list, the
// load list and the message boxes, drawn by the menus through the GL
// renderer's canvas (run under xvfb-run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "common/Bytes.h"
#include "demomaker/DemoMenus.h"
#include "render/gl/GlRenderer.h"
#include "render/gl/HeadlessGl.h"
#include "runtime/gmenu.h"
#include "script/ScriptUnit.h"
#include "support/Golden.h"
#include "support/TestSupport.h"
#include "root/Unit1.h"

using namespace rw;

namespace {

// Uses EXPECT rather than ASSERT, so a frame that differs from its golden file under the "gl"
// group fails the test but lets the rest of it run.
void ExpectGoldenPicture(const Image& got, const std::string& name) {
    EXPECT_TRUE(rwtest::MatchesGolden(got, rwtest::GoldenPath("gl", name)));
}

// Each test builds its own fixture: an 800 x 600 headless GL context, a temporary project holding
// the demo menu pictures, a manual clock, and a form that draws through that context, with two
// heroes in the party.
struct MenuPictures {
    rwtest::TempDir dir;
    std::unique_ptr<HeadlessGl> gl;
    ManualClock clock;
    RecordingMessages messages{false};
    std::unique_ptr<TForm1> form;

    MenuPictures() {
        gl = HeadlessGl::Create(800, 600);
        // Without a GL context, construction stops here and form stays null, so every test checks
        // gl and skips before touching anything else.
        if (!gl) return;
        std::string err;
        EXPECT_TRUE(demo::WriteMenuPictures(dir.path() + "/", err)) << err;
        Platform p;
        p.clock = &clock;
        p.messages = &messages;
        // The context is attached to the platform before the form is built from it, so the menus
        // draw through the GL renderer's canvas.
        gl->Attach(p);
        form = std::make_unique<TForm1>(dir.path(), p);
        form->flags.editorMode = false;
        form->MasterTik = 17;
        Hero(1, "Aliz", "aliz.bmp", 7, 41, 48, 12, 15, 1250);
        Hero(2, "Bence", "bence.bmp", 5, 55, 55, 3, 4, 870);
    }
    ~MenuPictures() {
        // The context is made current before the form is released, so anything the form frees on
        // destruction happens with this context active.
        if (gl) gl->MakeCurrent();
        form.reset();
    }
    // Values are narrowed as they are stored: level must fit in 0..255 and hp and mp in 0..65535.
    // n indexes the hero table directly.
    void Hero(int n, const char* name, const char* face, int level, int hp, int hpMax, int mp, int mpMax, int exp) {
        HeroRecord& h = form->game.db->heroes[size_t(n)];
        h.name.set(Hu(name));
        h.face.set(face);
        h.inParty = 1;
        h.level = uint8_t(level);
        h.hp = uint16_t(hp);
        h.hpMax = uint16_t(hpMax);
        h.mp = uint16_t(mp);
        h.mpMax = uint16_t(mpMax);
        h.exp = exp;
    }
    Tgamemenu& menu() { return form->gamemenu(); }
    // Each frame starts from a cleared canvas, and only what draw puts on it is read back.
    Image Frame(const std::function<void()>& draw) {
        gl->MakeCurrent();
        gl->renderer().Clear();
        draw();
        return gl->renderer().ReadFrame();
    }
    // The picture behind the game menu: the title picture stands in for the world.
    void Snapshot() {
        // The full 800 x 600 screen is covered by passing 599 and 799. It must be drawn before
        // TakeMenuSnapshot, which keeps it as the backdrop behind the game menu.
        Frame([&] { menu().DrawPictureFile(0, 0, form->ProjectPath("title/titlescreen.bmp"), 599, 799); });
        menu().TakeMenuSnapshot();
    }
};

TEST(MenuGolden, TitleScreen) {
    MenuPictures m;
    if (!m.gl) GTEST_SKIP() << "no GL context";
    m.menu().GoToTitle();
    ExpectGoldenPicture(m.Frame([&] { m.menu().DrawTitleScreen(); }), "menu_title.png");
}

TEST(MenuGolden, MainMenuWithTwoHeroes) {
    MenuPictures m;
    if (!m.gl) GTEST_SKIP() << "no GL context";
    m.Snapshot();
    ExpectGoldenPicture(m.Frame([&] { m.menu().DrawGameMenu(); }), "menu_main.png");
}

TEST(MenuGolden, ItemListOnItsSecondPage) {
    MenuPictures m;
    if (!m.gl) GTEST_SKIP() << "no GL context";
    // Items 1..15 cycle through the five names with their number appended, so item 7 is
    // "Varázsital 7". Their counts are i * 6, at most 90 for item 15, which fits in uint8_t.
    const char* names[] = {"Gyógyfű", "Varázsital", "Rozsdás kulcs", "Kenyér", "Kristály"};
    for (int i = 1; i <= 15; ++i) {
        ItemRecord& it = m.form->game.db->items[size_t(i)];
        it.name.set(Hu(std::string(names[(i - 1) % 5]) + " " + std::to_string(i)));
        it.description.set(Hu("Leírás a(z) " + std::to_string(i) + ". tárgyhoz: hasznos lehet még az úton, "
                              "ha elég sokáig viszed magaddal."));
        it.picture.set(demo::kItemIcons[(i - 1) % 5]);
        it.count = uint8_t(i * 6);
    }
    m.Snapshot();
    m.menu().BuildItemList();
    // The item state and list mode are set by hand after BuildItemList. Cursor 12 of 15 items is
    // meant to land the list on its second page.
    m.menu().state = MenuItems;
    m.menu().listMode = ListItems;
    m.menu().cursor = 12;
    ExpectGoldenPicture(m.Frame([&] { m.menu().DrawGameMenu(); }), "menu_items_page2.png");
}

TEST(MenuGolden, LoadList) {
    MenuPictures m;
    if (!m.gl) GTEST_SKIP() << "no GL context";
    const char* maps[5] = {"start.map", "inn.map", "forest.map", "cave.map", "tower.map"};
    for (int i = 0; i < 5; ++i) {
        // tm_year counts from 1900 and tm_mon from 0. Each save gets its own day and hour, and
        // tm_isdst = -1 lets mktime decide daylight time.
        std::tm t{};
        t.tm_year = 124;
        t.tm_mon = 2;
        t.tm_mday = 10 + i;
        t.tm_hour = 9 + i;
        t.tm_min = 15;
        t.tm_isdst = -1;
        const std::time_t when = std::mktime(&t);
        // SaveGame stamps its save with whatever wallClock returns, here the fixed time of this
        // loop pass.
        m.menu().wallClock = [when] { return when; };
        m.form->maps.running = {"maps/", maps[i]};
        // Hero 2 is in the party only for the even saves 0, 2 and 4, so the list shows both party
        // sizes.
        m.form->game.db->heroes[2].inParty = i % 2 == 0;
        ASSERT_EQ(m.menu().SaveGame(), Tgamemenu::SaveResult::Saved);
    }
    m.menu().GoToTitle();
    // After GoToTitle, the state and list mode are switched to the load list, and BuildSaveList
    // then reads the five saves written above.
    m.menu().state = MenuLoadTitle;
    m.menu().listMode = ListSaves;
    m.menu().BuildSaveList();
    ASSERT_EQ(m.menu().saveList.size(), 5u);
    ExpectGoldenPicture(m.Frame([&] { m.menu().DrawTitleScreen(); }), "menu_load_list.png");
}

TEST(MenuGolden, MessageBoxWithAFaceAtEachPosition) {
    MenuPictures m;
    if (!m.gl) GTEST_SKIP() << "no GL context";
    m.form->scriptRun().messages.push_back(
        goMSG{"aliz.bmp",
              Hu("Üdv, vándor! A hídon túl van a fogadó, ott megpihenhetsz. Vigyázz a folyóparton, a kövek "
                 "csúszósak & hidegek reggelente."),
              -1, 1, 0});
    ExpectGoldenPicture(m.Frame([&] {
                         m.menu().DrawPictureFile(0, 0, m.form->ProjectPath("title/titlescreen.bmp"), 599, 799);
                         // All three message positions are drawn into a single frame, so one
                         // golden picture covers every position.
                         for (int pos : {0, 1, 2}) {
                             m.menu().msgPosition = int16_t(pos);
                             m.menu().DrawMessageBox();
                         }
                     }),
                     "menu_message_boxes.png");
}

}  // namespace
