// Pictures of the editor's 3D view (640 x 480), compared with golden
// images: the cursor with the template preview, the event markers, and the
// red cursor while an event is copied.
#include "editor/EditorFixture.h"

#include <cstdlib>

#include "demomaker/DemoGraphics.h"
#include "platform/Image.h"

using edtest::EditorProject;
using edtest::RunResult;

namespace {

const std::string kGolden = std::string(RW3D_SOURCE_DIR) + "/tests/editor/golden/";

// Each channel may differ by a few steps, and a very few pixels (polygon
// edges) by more.
void ExpectLikeGolden(const std::string& gotPath, const std::string& name) {
    rw::Image got, want;
    ASSERT_TRUE(rw::LoadImageFile(gotPath, got)) << "no screenshot " << gotPath;
    const std::string keep = std::string(RW3D_BIN_DIR) + "/actual_" + name;
    if (!rw::LoadImageFile(kGolden + name, want)) {
        rw::WritePng(keep, got);
        FAIL() << "no golden image " << kGolden << name << "; the picture drawn now is in " << keep
               << " (look at it, then copy it there)";
    }
    ASSERT_EQ(want.width, got.width);
    ASSERT_EQ(want.height, got.height);
    size_t off = 0;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(got.pixel(x, y)[c]) - int(want.pixel(x, y)[c])) > 8) {
                    ++off;
                    break;
                }
    const size_t allowed = size_t(got.width) * size_t(got.height) / 500;
    if (off > allowed) rw::WritePng(keep, got);
    EXPECT_LE(off, allowed) << name << ": " << off << " pixels differ; actual picture in " << keep;
}

}  // namespace

TEST(EditorPicture, CursorPreviewMarkersAndCopiedEvent) {
    EditorProject p;
    // The demo's chipset has the event marker's tile (127, 127).
    std::string err;
    ASSERT_TRUE(rw::demo::WriteBmp(p.root() + "/chipset/chipset.bmp", rw::demo::MakeChipset(), err)) << err;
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
