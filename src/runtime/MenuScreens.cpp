// The screens of the menus, laid out on the 800 x 600 surface, and the
// message box; plus the frame steps the main loop calls.
#include <algorithm>

#include "platform/Platform.h"
#include "runtime/gmenu.h"
#include "runtime/PlayContext.h"
#include "runtime/ScriptControl.h"

namespace rw {

namespace {
std::string Num(long v) { return std::to_string(v); }
}  // namespace

std::string Tgamemenu::TitlePicturePath() const { return play_.ProjectPath("title/titlescreen.bmp"); }

void Tgamemenu::DrawTitleScreen() {
    // The load screen is shown when the state is MenuLoadTitle, otherwise the title; input is
    // handled after drawing.
    if (state == MenuLoadTitle) DrawLoadScreen();
    else DrawTitle();
    MenuInput();
}

void Tgamemenu::DrawGameMenu() {
    // Input is handled before drawing, so a frame in which the menu closes draws nothing.
    MenuInput();
    if (!menuOpen) return;
    switch (state) {
    case MenuMain: DrawMainMenuScreen(); break;
    case MenuItems: DrawItemScreen(); break;
    case MenuQuit: DrawQuitScreen(); break;
    case MenuLoadScript: DrawLoadScreen(); break;
    default: break;
    }
}

void Tgamemenu::DrawTitle() {
    DrawPictureFile(0, 0, TitlePicturePath(), 599, 799);
    DrawWindow(325, 360, "GameMenu", 120, 150);
    // Three rows 30 pixels tall starting at the window's top; the cursor's top lands 16 pixels
    // lower, level with the entries at 376.
    SetCursor(3, 325, 0, 30, 150, 360);
    DrawCursor();
    DrawMenuEntries(341, 376, styles::f15b, -1, 2, TitleEntries());
}

static void DrawSnapshot(ICanvas* c, int snapshot) {
    if (c && snapshot) c->DrawPicture(snapshot, RectI{}, RectF{0, 0, 800, 600});
}

void Tgamemenu::DrawMainMenuScreen() {
    // The snapshot taken by TakeMenuSnapshot is drawn first over the whole 800 x 600 surface, so
    // the menu windows sit on top of it.
    DrawSnapshot(Canvas(), snapshot_);
    DrawWindow(60, 40, "MainMenu", 220, 170);
    SetCursor(5, 60, 0, 30, 170, 40);
    DrawCursor();
    DrawMenuEntries(76, 56, styles::f15b, -1, 4, MainEntries());
    DrawHeroStatus(250, 40);
}

void Tgamemenu::DrawItemScreen() {
    DrawSnapshot(Canvas(), snapshot_);
    DrawWindow(60, 40, "MainMenu", 220, 170);
    // Entry 0 is highlighted directly, since the cursor now moves through the item list instead of
    // the main entries.
    DrawMenuEntries(76, 56, styles::f15b, 0, 4, MainEntries());
    DrawWindow(250, 40, "ItemMenu", 400, 500);
    const int count = static_cast<int>(itemList.size());
    SetCursor(count - 1, 250, 0, 34, 500, 40);
    DrawCursor();
    const GameDatabase& db = play_.db();
    // The page follows the cursor; a negative cursor counts as page 0, and each row is
    // itemList[page * kItemsPerPage + i], an item number into db.items.
    const int page = std::max(0, cursor) / kItemsPerPage;
    for (int i = 0; i < kItemsPerPage; ++i) {
        const int idx = page * kItemsPerPage + i;
        if (idx >= count) break;
        const ItemRecord& it = db.items[size_t(itemList[size_t(idx)])];
        DrawPictureFile(296, 56 + 34 * i, play_.ContentPath("items/", it.picture.str()), 30, 30);
        DrawTextShadowed(336, 62 + 34 * i, styles::f15, it.name.str(), 680, 440);
        DrawTextShadowed(684, 64 + 34 * i, styles::f11b, "x" + Num(it.count), 750, 440);
    }
    if (ArrowsVisible()) {
        if (cursor >= kItemsPerPage) DrawPictureFile(500, 48, play_.ProjectPath("menu/arrow_up.bmp"), -1, -1);
        if ((page + 1) * kItemsPerPage < count)
            DrawPictureFile(500, 420, play_.ProjectPath("menu/arrow_down.bmp"), -1, -1);
    }
    DrawWindow(250, 470, "ItemDescMenu", 100, 500);
    // The description window is always drawn, but it is filled only when the cursor points into
    // the list.
    if (cursor >= 0 && cursor < count) {
        const ItemRecord& it = db.items[size_t(itemList[size_t(cursor)])];
        DrawPictureFile(266, 486, play_.ContentPath("items/", it.picture.str()), 64, 64);
        DrawTextShadowed(346, 486, styles::f11b, it.name.str(), 734, 554);
        DrawTextShadowed(346, 508, styles::f11, it.description.str(), 734, 562);
    }
}

void Tgamemenu::DrawQuitScreen() {
    DrawSnapshot(Canvas(), snapshot_);
    DrawWindow(60, 40, "MainMenu", 220, 170);
    DrawMenuEntries(76, 56, styles::f15b, 4, 4, MainEntries());
    DrawHeroStatus(250, 40);
    DrawWindow(300, 250, "ExitGameMenu", 150, 200);
    DrawTextShadowed(316, 266, styles::f15b, Hu("Biztos kilépsz?"), 484, 384);
    SetCursor(2, 300, 0, 30, 200, 280);
    DrawCursor();
    DrawMenuEntries(316, 296, styles::f15b, -1, 1, QuitEntries());
}

void Tgamemenu::DrawLoadScreen() {
    if (state == MenuLoadScript) DrawSnapshot(Canvas(), snapshot_);
    DrawPictureFile(0, 0, TitlePicturePath(), 599, 799);
    DrawWindow(100, 40, "LoadMenu", 58, 600);
    DrawTextShadowed(116, 56, styles::f15b, Hu("Melyik mentést töltöd be?"), 684, 98);
    const int count = static_cast<int>(saveList.size());
    // Rows start at y 114 and step rowHeight 80 plus gap 30, i.e. 110 like the slot windows, so
    // the cursor's top (130 + 110 * row) sits 10 pixels inside its slot at 120 + 110 * i.
    SetCursor(count - 1, 100, 30, 80, 600, 114);
    const int page = std::max(0, cursor) / kSavesPerPage;
    for (int i = 0; i < kSavesPerPage; ++i) {
        const int idx = page * kSavesPerPage + i;
        if (idx >= count) break;
        const SaveHeader& h = saveList[size_t(idx)].header;
        const int y = 120 + 110 * i;
        DrawWindow(100, y, "SaveSlot", 100, 600);
        // The cursor is drawn only inside the selected slot, after its window and before its text.
        if (idx == cursor) DrawCursor();
        DrawTextShadowed(126, y + 16, styles::f10b, h.date.str() + " - " + h.mapFile.str(), 684, y + 100);
        int k = 0;
        for (const HeroRecord& hero : h.heroes) {
            // Heroes with an empty name are skipped; k counts only the shown ones, each taking a
            // 140-pixel column.
            if (hero.name.length() == 0) continue;
            const int hx = 140 * k;
            DrawFaceCell(126 + hx, y + 38, false, play_.ContentPath("faceset/", hero.face.str()), 0, 48, 48);
            DrawTextShadowed(178 + hx, y + 34, styles::f10b, hero.name.str(), 700, y + 100);
            DrawTextShadowed(178 + hx, y + 50, styles::f7, "lv " + Num(hero.level), 700, y + 100);
            DrawTextShadowed(178 + hx, y + 64, styles::f6, "HP " + Num(hero.hp) + "/" + Num(hero.hpMax), 700, y + 100);
            DrawTextShadowed(178 + hx, y + 78, styles::f6, "MP " + Num(hero.mp) + "/" + Num(hero.mpMax), 700, y + 100);
            ++k;
        }
    }
    if (ArrowsVisible()) {
        // The up arrow is shown once the cursor is past index 3.
        if (cursor > 3) DrawPictureFile(391, 104, play_.ProjectPath("menu/arrow_up.bmp"), -1, -1);
        if ((page + 1) * kSavesPerPage < count)
            DrawPictureFile(391, 554, play_.ProjectPath("menu/arrow_down.bmp"), -1, -1);
    }
}

void Tgamemenu::DrawHeroStatus(int x, int y) {
    const GameDatabase& db = play_.db();
    int k = 0;
    for (int n = 1; n <= kHeroCount; ++n) {
        const HeroRecord& h = db.heroes[size_t(n)];
        // Only party members are listed, stacked 136 pixels apart with no gap in the order.
        if (!h.inParty) continue;
        const int r = y + 136 * k;
        DrawWindow(x, r, "HeroList", 128, 500);
        DrawFaceCell(x + 16, r + 16, true, play_.ContentPath("faceset/", h.face.str()), 1, 96, 96);
        const int right = x + 500 - 8, bottom = r + 128;
        DrawTextShadowed(x + 121, r + 16, styles::f15b, h.name.str(), x + 390, bottom);
        DrawTextShadowed(x + 396, r + 20, styles::f11, "Level: " + Num(h.level), right, bottom);
        DrawTextShadowed(x + 121, r + 48, styles::f11, "HP: " + Num(h.hp) + "/" + Num(h.hpMax), right, bottom);
        DrawTextShadowed(x + 281, r + 48, styles::f11, "MP: " + Num(h.mp) + "/" + Num(h.mpMax), right, bottom);
        DrawTextShadowed(x + 121, r + 70, styles::f11, "Exp: " + Num(h.exp), right, bottom);
        ++k;
    }
}

void Tgamemenu::DrawMessageBox() {
    ScriptControl& s = script_;
    if (s.messages.empty()) return;
    goMSG& m = s.messages.front();
    const int pos = msgPosition;
    // Position 1 is fixed at mid-screen; position 2 slides up out of sight as slide grows, and any
    // other position slides down from 462.
    const int y = pos == 1 ? 236 : pos == 2 ? 20 - m.slide : 462 + m.slide;
    if (!msgBackgroundOff) DrawWindow(20, y, "ShowMSG", 128, 760);
    // Face and text are drawn only while the box is fully in place; the face takes the left 96
    // pixels and moves the text to x 146.
    if (m.slide == 0) {
        const int b = pos == 1 ? 252 : pos == 2 ? 36 : 478;
        const int right = 20 + 760 - 16, bottom = b + 128 - 32;
        if (!m.face.empty()) {
            DrawFaceCell(36, b, true, play_.ContentPath("faceset/", m.face), m.faceCell, 96, 96);
            DrawTextShadowed(146, b, styles::f13, m.text, right, bottom);
        } else {
            DrawTextShadowed(36, b, styles::f13, m.text, right, bottom);
        }
    }
    // With a tik of 16 the step is 48: a closing box at the bottom goes 0, 48, 96, 144, 192, 240,
    // and is closed on the frame after it reaches 200. At position 1 slide jumps straight to 200,
    // so the message closes in the same frame.
    const int step = 3 * play_.MasterTik;
    if (m.closing) {
        if (pos == 1) m.slide = 200;
        if (m.slide >= 200) s.CloseMessage();
        else m.slide += step;
    } else if (pos == 1) {
        // An opening box at position 1 is in place at once; at the other positions slide shrinks
        // by the step each frame, stopping at 0.
        m.slide = 0;
    } else if (m.slide > 0) {
        m.slide = std::max(0, m.slide - step);
    }
}

}  // namespace rw
