// The menus' drawing primitives and the message boxes, checked on a canvas
// that records every picture and text drawn.
#include <gtest/gtest.h>

#include "runtime/MenuFixture.h"
#include "support/Builders.h"

using namespace rw;
using namespace rwtest;

namespace {

// Writes a solid w by h bitmap into the menu folder; a failing ASSERT here returns only from this
// helper, not from the calling test.
void MenuPicture(const TempDir& dir, const std::string& name, int w, int h, int r, int g, int b) {
    ASSERT_TRUE(rwtest::WriteBmp(dir / ("menu/" + name), rwtest::Solid(w, h, uint8_t(r), uint8_t(g), uint8_t(b))));
}

struct Px {
    int r, g, b, a;
    bool operator==(const Px&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Px& p) {
    return o << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}
// Reads the four bytes at the pixel as r, g, b, a so whole pixels compare and print at once.
Px At(const Image& img, int x, int y) {
    const uint8_t* p = img.pixel(x, y);
    return Px{p[0], p[1], p[2], p[3]};
}

// DrawWindow builds one picture: the corners at their own sizes, each edge repeated between its
// corners and cut short where it runs out, and the background inside.
TEST(MenuWindow, ComposedOnceFromBackgroundCornersAndCutEdges) {
    MenuWorld w(false);
    MenuPicture(w.dir, "menu_bg.bmp", 2, 2, 100, 100, 100);
    MenuPicture(w.dir, "border_ul.bmp", 3, 3, 255, 0, 0);
    MenuPicture(w.dir, "border_ur.bmp", 4, 2, 0, 255, 0);
    MenuPicture(w.dir, "border_dl.bmp", 2, 5, 0, 0, 255);
    MenuPicture(w.dir, "border_dr.bmp", 3, 3, 255, 255, 0);
    MenuPicture(w.dir, "border_d.bmp", 4, 1, 0, 255, 255);
    MenuPicture(w.dir, "border_r.bmp", 1, 2, 255, 0, 255);
    MenuPicture(w.dir, "border_l.bmp", 1, 3, 200, 200, 200);
    // The upper edge: four cyan columns and a black (see-through) one.
    Image u = rwtest::Solid(5, 1, 10, 200, 200);
    // Column 4 of each upper-edge copy lands at x 7 and x 12 (3 + 4, 8 + 4), while the cut third
    // copy, 13..15, ends before its black column.
    u.set(4, 0, 0, 0, 0);
    ASSERT_TRUE(rwtest::WriteBmp(w.dir / "menu/border_u.bmp", u));

    w.menu().DrawWindow(30, 40, "Test", 12, 20);
    ASSERT_EQ(w.menu().windows().size(), 1u);
    const DinMenu& d = w.menu().windows()[0];
    const Image& img = w.canvas.images.at(d.picture);
    // The picture is 20 wide and 12 high from the call's last two arguments 12 and 20, so the
    // fourth argument is the height and the fifth the width.
    ASSERT_EQ(img.width, 20);
    ASSERT_EQ(img.height, 12);
    const Px none{0, 0, 0, 0}, bg{100, 100, 100, 255};
    EXPECT_EQ(At(img, 0, 0), (Px{255, 0, 0, 255}));
    EXPECT_EQ(At(img, 16, 0), (Px{0, 255, 0, 255}));      // ur at width - 4
    EXPECT_EQ(At(img, 0, 7), (Px{0, 0, 255, 255}));       // dl at height - 5
    EXPECT_EQ(At(img, 17, 9), (Px{255, 255, 0, 255}));    // dr at (width - 3, height - 3)
    // Upper edge from x 3 to 16 in copies of 5: 3..7, 8..12, 13..15 (cut).
    EXPECT_EQ(At(img, 3, 0), (Px{10, 200, 200, 255}));
    EXPECT_EQ(At(img, 7, 0), none) << "black is see-through";
    EXPECT_EQ(At(img, 12, 0), none);
    EXPECT_EQ(At(img, 15, 0), (Px{10, 200, 200, 255}));
    // Lower edge at y 11 from x 2 to 17; right edge at x 19 from y 2 to 9; left at x 0 from 3 to 7.
    EXPECT_EQ(At(img, 2, 11), (Px{0, 255, 255, 255}));
    EXPECT_EQ(At(img, 16, 11), (Px{0, 255, 255, 255}));
    EXPECT_EQ(At(img, 19, 2), (Px{255, 0, 255, 255}));
    EXPECT_EQ(At(img, 19, 8), (Px{255, 0, 255, 255}));
    EXPECT_EQ(At(img, 0, 3), (Px{200, 200, 200, 255}));
    EXPECT_EQ(At(img, 0, 6), (Px{200, 200, 200, 255}));
    // The background fills (4, 4)-(16, 8); outside the frame and it nothing shows.
    EXPECT_EQ(At(img, 4, 4), bg);
    EXPECT_EQ(At(img, 15, 7), bg);
    // (16, 8) is the first pixel past the background, so the fill covers x 4..15 and y 4..7.
    EXPECT_EQ(At(img, 16, 8), none);
    EXPECT_EQ(At(img, 3, 3), none);

    // The same name again at another size: drawn from the first picture.
    const int created = w.canvas.created;
    // Windows are kept by name: this call creates no picture and blits the first one, still 20
    // wide, at x 5.
    w.menu().DrawWindow(5, 6, "Test", 300, 300);
    EXPECT_EQ(w.canvas.created, created);
    ASSERT_EQ(w.canvas.blits.size(), 2u);
    EXPECT_EQ(w.canvas.blits[1].dst.w, 20);
    EXPECT_EQ(w.canvas.blits[1].dst.x, 5);
}

// Without menu pictures the window is still created but fully transparent, and the cursor, title
// picture and face each draw nothing, leaving one blit.
TEST(MenuWindow, MissingMenuPicturesLeaveAnEmptyWindow) {
    MenuWorld w(false);
    w.menu().DrawWindow(0, 0, "Bare", 50, 60);
    w.menu().SetCursor(3, 0, 0, 30, 60, 0);
    w.menu().DrawCursor();
    w.menu().DrawPictureFile(0, 0, w.form->ProjectPath("title/titlescreen.bmp"), 599, 799);
    w.menu().DrawFaceCell(0, 0, true, w.form->ProjectPath("faceset/none.bmp"), 0, 96, 96);
    ASSERT_EQ(w.menu().windows().size(), 1u);
    const Image& img = w.canvas.images.at(w.menu().windows()[0].picture);
    // Stepping from 3 by 4 visits the alpha byte of every RGBA pixel.
    for (size_t i = 3; i < img.rgba.size(); i += 4) ASSERT_EQ(img.rgba[i], 0);
    EXPECT_EQ(w.canvas.blits.size(), 1u) << "only the (empty) window";
}

// One list picture is blitted per hero in the party, in rows 136 apart from y 40. Each face is
// cell 1 (source x 96), mirrored, at 250 + 16 = 266, and the bold name sits at x 371, 16 below its
// row.
TEST(MenuWindow, HeroListIsBuiltOnceAndDrawnForEachHero) {
    MenuWorld w;
    const char* faces[4] = {"aliz.bmp", "bence.bmp", "bolt.bmp", "oreg.bmp"};
    for (int h = 1; h <= 4; ++h) w.AddHero(h, "Hős" + std::to_string(h), faces[h - 1]);
    w.menu().DrawHeroStatus(250, 40);
    ASSERT_EQ(w.menu().windows().size(), 1u);
    const int list = w.menu().windows()[0].picture;
    EXPECT_EQ(w.canvas.BlitsOf(list), 4);
    int k = 0;
    for (auto& b : w.canvas.blits) {
        if (b.picture == list) {
            EXPECT_EQ(b.dst.y, 40 + 136 * k);
            ++k;
        } else {
            // The face: cell 1, mirrored, 96 x 96 at (x + 16, row + 16).
            EXPECT_EQ(b.src.x, 96);
            EXPECT_EQ(b.src.w, 96);
            EXPECT_TRUE(b.mirror);
            EXPECT_EQ(b.dst.x, 266);
            EXPECT_EQ(b.dst.w, 96);
        }
    }
    const auto* name = w.canvas.Find("Hős3");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x, 371);
    EXPECT_EQ(name->y, 40 + 2 * 136 + 16);
    EXPECT_TRUE(name->bold);
    EXPECT_NE(w.canvas.Find("Level: 4"), nullptr);
    EXPECT_NE(w.canvas.Find("HP: 33/50"), nullptr);
    EXPECT_NE(w.canvas.Find("MP: 8/20"), nullptr);
    EXPECT_NE(w.canvas.Find("Exp: 300"), nullptr);

    // Heroes out of the party are left out; the rest close up.
    w.db().heroes[1].inParty = 0;
    w.db().heroes[3].inParty = 0;
    w.canvas.Clear();
    w.menu().DrawHeroStatus(250, 40);
    EXPECT_EQ(w.canvas.BlitsOf(list), 2);
    ASSERT_NE(w.canvas.Find("Hős4"), nullptr);
    EXPECT_EQ(w.canvas.Find("Hős4")->y, 40 + 136 + 16);
}

// Each entry is drawn twice, a black shadow one pixel right and down first, then the text at x 76
// + 8 = 84, 30 apart. With no highlight the cursor entry 4 is yellow, entry 0 white and entries 1
// to 3 grey, so the texts alternate shadow, text.
TEST(MenuText, EntriesShadowsHighlightsAndDisabledEntries) {
    MenuWorld w;
    w.menu().cursor = 4;
    w.menu().DrawMenuEntries(76, 56, styles::f15b, -1, 4, Tgamemenu::MainEntries());
    ASSERT_EQ(w.canvas.texts.size(), 10u);
    struct Want {
        const char* text;
        Color32 colour;
    };
    const Want want[5] = {{"Tárgyak", {255, 255, 255, 255}},
                          {"Felszerelés", {128, 128, 128, 255}},
                          {"Varázslat", {128, 128, 128, 255}},
                          {"Állapot", {128, 128, 128, 255}},
                          {"Kilépés", {255, 255, 0, 255}}};
    for (int i = 0; i < 5; ++i) {
        const auto& shadow = w.canvas.texts[size_t(2 * i)];
        const auto& text = w.canvas.texts[size_t(2 * i + 1)];
        EXPECT_EQ(text.text, want[i].text);
        EXPECT_EQ(text.color, want[i].colour) << want[i].text;
        EXPECT_EQ(text.x, 84);
        EXPECT_EQ(text.y, 56 + 30 * i);
        EXPECT_EQ(text.height, 20);
        EXPECT_EQ(shadow.text, text.text);
        EXPECT_EQ(shadow.color, (Color32{0, 0, 0, 255}));
        EXPECT_EQ(shadow.x, 85);
        EXPECT_EQ(shadow.y, 57 + 30 * i);
    }
    // An explicit highlight wins over the cursor.
    w.canvas.Clear();
    // Highlight 0 makes the first entry yellow though the cursor is still 4. In f11 the second
    // entry sits at y 22.
    w.menu().DrawMenuEntries(0, 0, styles::f11, 0, 1, Tgamemenu::QuitEntries());
    EXPECT_EQ(w.canvas.Find("Igen")->color, (Color32{255, 255, 0, 255}));
    EXPECT_EQ(w.canvas.Find("Nem")->color, (Color32{255, 255, 255, 255}));
    EXPECT_EQ(w.canvas.Find("Nem")->y, 22);
}

// WrapText breaks at spaces to fit 80 pixels, ten characters, and keeps newlines. "harom &" plus "
// negy" would be 12 characters, so negy starts a line, and the 13-letter word is cut after ten.
TEST(MenuText, WordWrapInsideTheWindow) {
    MenuWorld w;
    // 8 pixels a character: 10 characters a line.
    const std::vector<std::string> want{"Egy ketto", "harom &", "negy", "abcdefghij", "klm"};
    EXPECT_EQ(w.menu().WrapText("Egy ketto harom & negy abcdefghijklm", styles::f13, 80), want);
    EXPECT_EQ(w.menu().WrapText("a\nb c", styles::f13, 80), (std::vector<std::string>{"a", "b c"}));
    // A huge word is cut only as far as the lines asked for.
    const auto cut = w.menu().WrapText(std::string(1000000, 'a'), styles::f13, 80, 3);
    EXPECT_EQ(cut, (std::vector<std::string>(3, std::string(10, 'a'))));

    // Lines that would leave the window are not drawn.
    w.menu().DrawTextShadowed(10, 100, styles::f13, "Egy ketto harom & negy abcdefghijklm", 90, 100 + 3 * 20);
    const auto drawn = w.canvas.Coloured();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[2].text, "negy");
    EXPECT_EQ(drawn[1].y, 120);
}

// herb.bmp is loaded once and cached, so four draws make one load. The missing file is skipped,
// leaving four blits out of five calls.
TEST(MenuPictures, CachedOnceScaledAndMissingFilesSkipped) {
    MenuWorld w;
    const std::string herb = w.form->ProjectPath("items/herb.bmp");
    for (int i = 0; i < 3; ++i) w.menu().DrawPictureFile(296, 56, herb, 30, 30);
    w.menu().DrawPictureFile(0, 0, w.form->ProjectPath("items/nothing.bmp"), 30, 30);
    w.menu().DrawPictureFile(5, 6, herb, 10, -1);
    EXPECT_EQ(w.canvas.loads, 1);
    EXPECT_EQ(w.menu().pictureCache().size(), 1u);
    ASSERT_EQ(w.canvas.blits.size(), 4u);
    const auto& b = w.canvas.blits[0];
    EXPECT_EQ(b.src.w, 31);   // the area (0, 0)-(width - 1, height - 1)
    EXPECT_EQ(b.dst.w, 30);
    EXPECT_EQ(b.dst.h, 30);
    EXPECT_EQ(w.canvas.blits[3].dst.w, 32) << "width -1 takes the picture's own size";
    EXPECT_EQ(w.canvas.blits[3].dst.h, 32);
}

// SetCursor places the list at x 250, 500 wide, with rows 34 high from y 40. The cursor body sits
// 16 below the top plus two rows: 40 + 16 + 68.
TEST(MenuCursor, BlinksAndSitsOnTheRowOfItsPage) {
    MenuWorld w;
    Tgamemenu& m = w.menu();
    m.SetCursor(20, 250, 0, 34, 500, 40);
    m.listMode = ListItems;
    m.cursor = 13;   // row 2 of the second page
    m.DrawCursor();
    EXPECT_EQ(m.blinkTimer, 383);
    EXPECT_EQ(m.blinkPhase, 1);
    ASSERT_EQ(w.canvas.blits.size(), 2u);
    const auto& body = w.canvas.blits[0];
    const auto& cap = w.canvas.blits[1];
    EXPECT_EQ(body.dst.y, 40 + 16 + 2 * 34);
    EXPECT_EQ(body.dst.h, 34);
    // The body ends 16 pixels inside the right edge; too wide a body is cut to width - 32.
    EXPECT_EQ(body.dst.x + body.dst.w, 734);
    EXPECT_EQ(body.dst.w, 468);
    EXPECT_EQ(body.src.x, 568 - 468);
    EXPECT_EQ(cap.dst.x, 266);
    const int plain = body.picture;
    // Below 201 ms the active pictures show; at 0 the phase flips again.
    for (int i = 0; i < 11; ++i) m.DrawCursor();
    EXPECT_EQ(m.blinkTimer, 196);
    EXPECT_NE(w.canvas.blits[w.canvas.blits.size() - 2].picture, plain);
    for (int i = 0; i < 12; ++i) m.DrawCursor();
    EXPECT_EQ(m.blinkPhase, 0);

    m.listMode = ListSaves;
    m.SetCursor(6, 100, 30, 80, 600, 114);
    m.cursor = 5;   // row 1 of the second page
    w.canvas.Clear();
    m.DrawCursor();
    EXPECT_EQ(w.canvas.blits[0].dst.y, 114 + 16 + 110);
}

// ---- message boxes ---------------------------------------------------------------

struct BoxWorld : MenuWorld {
    // Adds one event and starts its page-0 run with userWait set, as a run held by a message;
    // Waiting reports whether the box has let it go.
    BoxWorld() {
        form->game.world.events.emplace_back();
        run = form->scriptRun().StartRun(0, 0);
        form->scriptRun().runs[size_t(run)].userWait = 1;
    }
    void Queue(const std::string& text, const std::string& face = "", int cell = 0) {
        form->scriptRun().messages.push_back(goMSG{face, Hu(text), run, cell});
    }
    // One frame of the box; returns the window's top (or -1 when not drawn) and whether text was drawn.
    std::pair<int, bool> Frame() {
        canvas.Clear();
        menu().DrawMessageBox();
        int top = -1;
        for (auto& wd : menu().windows())
            if (wd.name == "ShowMSG")
                for (auto& b : canvas.blits)
                    if (b.picture == wd.picture) top = int(b.dst.y);
        return {top, !canvas.texts.empty()};
    }
    bool Waiting() const { return form->scriptRun().runs[size_t(run)].userWait != 0; }
    int run = -1;
};

// The bottom box moves up 51 a frame (662, 611, 560, 509) and rests at 462 after a last step of
// 47, drawing text only there. Once closing, it moves down 51 a frame while the message stays and
// the run waits, and the frame reaching 666 removes the message and clears userWait.
TEST(MessageBox, SlidesInWaitsSlidesOutAndReleasesTheRun) {
    BoxWorld w;
    w.Queue("Szia!");
    const int tops[5] = {662, 611, 560, 509, 462};
    for (int i = 0; i < 5; ++i) {
        auto [top, text] = w.Frame();
        EXPECT_EQ(top, tops[i]) << "frame " << i;
        EXPECT_EQ(text, i == 4) << "the text shows once the box is in";
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(w.Frame(), std::make_pair(462, true));
    w.form->scriptRun().messages.front().closing = 1;
    const int out[4] = {462, 513, 564, 615};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w.Frame().first, out[i]);
        EXPECT_EQ(w.form->scriptRun().messages.size(), 1u);
        EXPECT_TRUE(w.Waiting());
    }
    EXPECT_EQ(w.Frame().first, 666);
    EXPECT_TRUE(w.form->scriptRun().messages.empty());
    EXPECT_FALSE(w.Waiting());
}

// In the middle the box is at 236 from the first frame, but that frame draws no text. Its text
// sits 16 lower, at 252, and a closing message is removed and its run released on the very next
// frame.
TEST(MessageBox, MiddleShowsAtOnceAndGoesOnTheConfirmFrame) {
    BoxWorld w;
    w.menu().msgPosition = 1;
    w.Queue("Közép");
    EXPECT_EQ(w.Frame(), std::make_pair(236, false)) << "the first frame still had slide 200";
    EXPECT_EQ(w.Frame(), std::make_pair(236, true));
    ASSERT_NE(w.canvas.Find("Közép"), nullptr);
    EXPECT_EQ(w.canvas.Find("Közép")->y, 252);
    w.form->scriptRun().messages.front().closing = 1;
    EXPECT_EQ(w.Frame(), std::make_pair(236, true));
    EXPECT_TRUE(w.form->scriptRun().messages.empty());
    EXPECT_FALSE(w.Waiting());
}

// At the top the box rests at y 20. The first message's face, cell 1 mirrored, is 96 wide at (36,
// 36), so the text moves to x 146 and is drawn 17 high at y 36.
TEST(MessageBox, TopSecondMessageAfterTheFirstAndFaces) {
    BoxWorld w;
    w.menu().msgPosition = 2;
    w.Queue("Első", "aliz.bmp", 1);
    w.Queue("Második");
    for (int i = 0; i < 5; ++i) w.Frame();
    auto [top, text] = w.Frame();
    EXPECT_EQ(top, 20);
    ASSERT_NE(w.canvas.Find("Első"), nullptr);
    EXPECT_EQ(w.canvas.Find("Első")->x, 146) << "beside the face";
    EXPECT_EQ(w.canvas.Find("Első")->y, 36);
    EXPECT_EQ(w.canvas.Find("Első")->height, 17);
    bool face = false;
    for (auto& b : w.canvas.blits)
        if (w.canvas.files.count(b.picture)) {
            face = true;
            EXPECT_EQ(b.src.x, 96);
            EXPECT_TRUE(b.mirror);
            EXPECT_EQ(b.dst.x, 36);
            EXPECT_EQ(b.dst.y, 36);
            EXPECT_EQ(b.dst.w, 96);
        }
    EXPECT_TRUE(face);
    w.form->scriptRun().messages.front().closing = 1;
    for (int i = 0; i < 5; ++i) w.Frame();
    ASSERT_EQ(w.form->scriptRun().messages.size(), 1u);
    EXPECT_TRUE(w.Waiting()) << "the second message still holds the run";
    // After the first box leaves, the second starts 200 above its resting place and, with no face,
    // puts its text at x 36.
    EXPECT_EQ(w.Frame().first, 20 - 200) << "the second slides in from out of view";
    for (int i = 0; i < 4; ++i) w.Frame();
    w.Frame();
    ASSERT_NE(w.canvas.Find("Második"), nullptr);
    EXPECT_EQ(w.canvas.Find("Második")->x, 36) << "no face";
}

// With the background off no window is made: the one blit is the face, cell 0 at source x 0, and
// the text is still drawn.
TEST(MessageBox, WithTheBackgroundOffOnlyFaceAndTextAreDrawn) {
    BoxWorld w;
    w.menu().msgBackgroundOff = true;
    w.Queue("Csak szöveg", "bolt.bmp", 0);
    for (int i = 0; i < 5; ++i) w.Frame();
    EXPECT_TRUE(w.menu().windows().empty());
    ASSERT_EQ(w.canvas.blits.size(), 1u);
    EXPECT_EQ(w.canvas.blits[0].src.x, 0);
    EXPECT_NE(w.canvas.Find("Csak szöveg"), nullptr);
}

}  // namespace
