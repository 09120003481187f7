// Pictures of the editor's 3D view (640 x 480), compared with golden
// images: the cursor with the template preview, the event markers, and the
// red cursor while an event is copied.
#include "editor/EditorFixture.h"

#include "demomaker/DemoGraphics.h"
#include "platform/Image.h"
#include "support/Builders.h"
#include "support/Golden.h"

using edtest::EditorProject;
using edtest::RunResult;

namespace {

// Editor pictures may differ more than the game's: each channel by a few
// steps, and one pixel in 500 (polygon edges) by more.
constexpr rwtest::GoldenTolerance kEditorTolerance{8, 500};

void ExpectLikeGolden(const std::string& gotPath, const std::string& name) {
    rw::Image got;
    ASSERT_TRUE(rw::LoadImageFile(gotPath, got)) << "no screenshot " << gotPath;
    EXPECT_TRUE(rwtest::MatchesGolden(got, rwtest::GoldenPath("editor", name), kEditorTolerance));
}

// The demo's chipset as a picture.
rw::Image DemoChipset() {
    const rw::demo::Canvas24 c = rw::demo::MakeChipset();
    rw::Image img(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const uint8_t* p = &c.rgb[(size_t(y) * size_t(c.width) + size_t(x)) * 3];
            img.set(x, y, p[0], p[1], p[2]);
        }
    return img;
}

}  // namespace

TEST(EditorPicture, CursorPreviewMarkersAndCopiedEvent) {
    EditorProject p;
    // The demo's chipset has the event marker's tile (127, 127).
    ASSERT_TRUE(rwtest::WriteBmp(p.root() + "/chipset/chipset.bmp", DemoChipset()));
    const std::string shots = p.dir / "";
    // A cube dressed on all six sides floats as the preview one level above
    // the floor, over the event at (1, 0, 0); the second event shows its
    // marker. Then event mode, a right click on the event: the cursor is red.
    std::string s = "1 click TForm1.loadchips\n2 select TForm1.alakzat Kocka\n";
    for (int i = 0; i < 6; ++i) s += std::to_string(3 + i) + " click TForm1.onclicker " + std::to_string(16 * (i % 3 + 3) + 2) + " 18 right\n";
    s += "40 PageUp tap\n";
    s += "60 click TForm1.EvenButton\n61 click TForm1.DXDraw1 100 100 right\n";
    RunResult r = p.Run(s, 64, "maps/events.map",
                        "--screenshot 58:" + shots + "preview.png --screenshot 63:" + shots + "copied.png");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.dump.ints("editor.cursor"), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(r.dump.integer("editor.copied_event"), 0);
    ExpectLikeGolden(shots + "preview.png", "editor_cursor_preview.png");
    ExpectLikeGolden(shots + "copied.png", "editor_copied_event.png");
}

// A project as the new-project writer makes it: its chipset is too small to
// have the marker's tile, so the cursor and the event markers are drawn with
// the editor's own marker. The cursor is walked there by single taps, each
// given while the camera may still glide: every tap moves one cell.
TEST(EditorPicture, NewProjectShowsTheCursorAndMarkers) {
    EditorProject p;
    const std::string shots = p.dir / "";
    RunResult r = p.Run("30 Up tap\n50 Up tap\n70 H tap\n72 H tap\n100 PageUp tap\n", 130, "maps/start.map",
                        "--screenshot 129:" + shots + "new.png");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.dump.ints("editor.cursor"), (std::vector<int>{1, 2, 2}));
    ExpectLikeGolden(shots + "new.png", "editor_new_project_cursor.png");
}
