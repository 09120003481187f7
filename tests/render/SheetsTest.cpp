// Loading the tile sheets and the sky box: when a sheet is (re)loaded, the
// colour key, the messages and the play-mode exits.
#include <gtest/gtest.h>

#include "common/Text.h"
#include "render/RenderFixtures.h"
#include "support/Builders.h"

using namespace rw;

namespace {

// Stands in for the render device without drawing anything. It keeps a copy of every sheet image
// passed to SetSheet and a record of each panorama slot being set or freed, so tests can count
// uploads and read the pixels that reached the device.
struct FakeDevice : IRenderDevice {
    std::vector<std::pair<int, Image>> sheets;
    std::vector<std::pair<int, bool>> panoramas;  // n, set (false = freed)
    bool CanDraw() override { return true; }
    void Clear() override {}
    void SetSheet(int kind, const Image* img) override {
        // A null image is not recorded, so sheets holds only real uploads, and loads() counts only
        // those.
        if (img) sheets.emplace_back(kind, *img);
    }
    void SetPanorama(int n, const Image* img) override { panoramas.emplace_back(n, img != nullptr); }
    void DrawScene(const SceneFrame&) override {}
};

struct FakeApp : IApplication {
    int terminated = 0;
    // Counts Terminate calls so a test can check that the game asked exactly once to quit.
    void Terminate() override { ++terminated; }
};

struct Project {
    rwtest::TempDir dir;
    RecordingMessages messages{false};
    FakeDevice device;
    FakeApp app;
    std::unique_ptr<TForm1> form;
    // Writes the same 32 x 16 picture into the chipset, charset, animation and panorama folders.
    // It then builds a TForm1 that reports through the recording messages, the fake device and the
    // fake app.
    Project() {
        Image small = rwtest::Solid(32, 16, 10, 20, 30);
        // Pixel (1, 0) becomes (128, 0, 128), the colour key that ColourKeyAndSheetSquare expects
        // to come out fully transparent.
        small.set(1, 0, 128, 0, 128);
        for (const char* f : {"chipset/a.bmp", "chipset/b.bmp", "charset/a.bmp", "charset/c.bmp", "animation/a.bmp",
                              "panorama/sky.bmp"})
            EXPECT_TRUE(rwtest::WriteBmp(dir / f, small)) << f;
        Platform p;
        p.messages = &messages;
        p.device = &device;
        p.app = &app;
        form = std::make_unique<TForm1>(dir.path(), p);
    }
    // Counts uploads of one sheet kind. For example, loading kind 0, then kind 1, then kind 0
    // again gives loads(0) == 2.
    int loads(int kind) const {
        int n = 0;
        for (auto& s : device.sheets) n += s.first == kind;
        return n;
    }
};

}  // namespace

TEST(Sheets, ColourKeyAndSheetSquare) {
    Project p;
    p.form->LoadChipset("a.bmp", 0);
    ASSERT_EQ(p.device.sheets.size(), 1u);
    const Image& img = p.device.sheets[0].second;
    // The 32 x 16 picture lands in the corner of a 2048 x 2048 sheet. Pixel (40, 0) lies past its
    // 32-pixel width, so it stays transparent.
    ASSERT_EQ(img.width, 2048);
    ASSERT_EQ(img.height, 2048);
    EXPECT_EQ(img.pixel(0, 0)[3], 255);
    EXPECT_EQ(img.pixel(0, 0)[0], 10);
    EXPECT_EQ(img.pixel(1, 0)[3], 0) << "purple is see-through";
    EXPECT_EQ(img.pixel(40, 0)[3], 0) << "beyond a smaller picture nothing shows";
    EXPECT_EQ(p.form->ready.sheetKind, 0);
    // textures turns on only once kinds 0, 1 and 2 have each been loaded.
    EXPECT_FALSE(p.form->ready.textures);
    p.form->LoadChipset("a.bmp", 1);
    p.form->LoadChipset("a.bmp", 2);
    EXPECT_TRUE(p.form->ready.textures) << "all three sheets exist";
}

TEST(Sheets, WhenASheetIsLoaded) {
    Project p;
    // The kind already current: nothing, whatever the name.
    p.form->LoadChipset("a.bmp", 0);
    p.form->LoadChipset("b.bmp", 0);
    EXPECT_EQ(p.loads(0), 1);
    p.form->LoadChipset("", 1);
    EXPECT_EQ(p.loads(1), 0) << "an empty name";
    // Editor mode reloads the same name.
    p.form->LoadChipset("a.bmp", 1);
    // Switching to kind 1 and back makes kind 0 current again, so the editor uploads the unchanged
    // a.bmp a second time.
    p.form->LoadChipset("a.bmp", 0);
    EXPECT_EQ(p.loads(0), 2);
    // Play mode keeps a texture whose name did not change...
    p.form->flags.editorMode = false;
    // In play mode kind 1 still holds a.bmp from the load above, so it is not uploaded again. Kind
    // 1's count is 1 here and reaches 2 only with c.bmp.
    p.form->LoadChipset("a.bmp", 1);
    p.form->LoadChipset("a.bmp", 0);
    EXPECT_EQ(p.loads(0), 2);
    p.form->LoadChipset("b.bmp", 0);
    EXPECT_EQ(p.loads(0), 2) << "kind 0 is current";
    p.form->LoadChipset("c.bmp", 1);
    p.form->LoadChipset("b.bmp", 0);
    // b.bmp differs from kind 0's last name a.bmp, so the count goes from 2 to 3.
    EXPECT_EQ(p.loads(0), 3);
    // ...unless the surface is set up again, which reloads all three.
    p.form->game.world.settings.chipset.set("b.bmp");
    p.form->game.world.settings.charset.set("c.bmp");
    p.form->game.world.settings.animation.set("a.bmp");
    // Surface setup uploads the three sheets named in the map settings. Kind 0 goes from 3 to 4,
    // kind 1 from 2 to 3 and kind 2 from 0 to 1, and kind 0 ends current.
    p.form->DXDraw1InitializeSurface();
    EXPECT_EQ(p.loads(0), 4);
    EXPECT_EQ(p.loads(1), 3);
    EXPECT_EQ(p.loads(2), 1);
    EXPECT_EQ(p.form->ready.sheetKind, 0);
}

// The editor's cursor and event markers use chipset tile (127, 127): a
// chipset too small to have one gets the editor's own marker there (so a new
// project's cursor shows), one that has the tile keeps it, and play mode and
// the other sheets are never touched.
TEST(Sheets, EditorMarkerTileWhereTheChipsetHasNone) {
    auto tilePixel = [](const Image& img) { return img.pixel(127 * 16, 127 * 16 + 1); };
    {
        Project p;
        p.form->LoadChipset("a.bmp", 0);
        p.form->LoadChipset("a.bmp", 1);
        ASSERT_EQ(p.device.sheets.size(), 2u);
        EXPECT_EQ(tilePixel(p.device.sheets[0].second)[3], 255) << "the chipset got a marker";
        EXPECT_EQ(p.device.sheets[0].second.pixel(127 * 16 + 8, 127 * 16 + 8)[3], 0) << "see-through inside";
        EXPECT_EQ(tilePixel(p.device.sheets[1].second)[3], 0) << "the charset is left alone";
        p.form->flags.editorMode = false;
        p.form->LoadChipset("b.bmp", 0);
        EXPECT_EQ(tilePixel(p.device.sheets.back().second)[3], 0) << "play mode draws no marker";
    }
    {
        Project p;
        // A full-size chipset already covers tile (127, 127), so its colour value 60 survives.
        Image full = rwtest::Solid(2048, 2048, 60, 70, 80);
        ASSERT_TRUE(rwtest::WriteBmp(p.dir / "chipset/full.bmp", full));
        p.form->LoadChipset("full.bmp", 0);
        const uint8_t* px = tilePixel(p.device.sheets.back().second);
        EXPECT_EQ(px[0], 60) << "the sheet's own tile is kept";
        EXPECT_EQ(px[3], 255);
    }
}

TEST(Sheets, MissingSheet) {
    Project p;
    p.form->LoadChipset("a.bmp", 0);
    p.form->LoadChipset("a.bmp", 1);
    p.form->LoadChipset("a.bmp", 2);
    ASSERT_TRUE(p.form->ready.textures);
    p.form->LoadChipset("nope.bmp", 1);
    ASSERT_EQ(p.messages.shown.size(), 1u);
    // The message is the requested name followed by a fixed suffix passed through Hu.
    EXPECT_EQ(p.messages.shown[0], "nope.bmp" + Hu(" nem található!"));
    EXPECT_TRUE(p.form->ready.textures) << "the editor goes on with the old texture";
    EXPECT_FALSE(p.form->flags.terminateRequested);
    p.form->flags.editorMode = false;
    // In play mode the same failure sets terminateRequested and calls Terminate once.
    p.form->LoadChipset("gone.bmp", 0);
    EXPECT_TRUE(p.form->flags.terminateRequested) << "a missing sheet ends the game";
    EXPECT_EQ(p.app.terminated, 1);
    // A name climbing out of the sheet folder is not read.
    Project q;
    // "x/../a.bmp" still resolves inside the charset folder, so it loads. "../chipset/a.bmp"
    // leaves the folder, so nothing is read and one message is shown.
    q.form->LoadChipset("x/../a.bmp", 1);
    EXPECT_EQ(q.loads(1), 1);
    q.form->LoadChipset("../chipset/a.bmp", 0);
    EXPECT_EQ(q.loads(0), 0);
    EXPECT_EQ(q.messages.shown.size(), 1u);
}

TEST(Sheets, SkyBox) {
    Project p;
    // A blank or space-only name still fills its slot, so all six panoramas are set.
    p.form->LoadSkyBox({"", " ", "", "", "", ""});
    EXPECT_TRUE(p.form->ready.skyBox) << "empty names give the black picture";
    int set = 0;
    for (auto& [n, on] : p.device.panoramas) set += on;
    EXPECT_EQ(set, 6);
    // Spaces around a name do not make the sky box fail.
    p.form->LoadSkyBox({"sky.bmp", " sky.bmp ", "", "", "", ""});
    EXPECT_TRUE(p.form->ready.skyBox);
    // Even with editorMode set, one missing panorama clears skyBox and requests termination.
    for (TForm1* f : {p.form.get()}) {
        f->flags.editorMode = true;
        f->LoadSkyBox({"sky.bmp", "missing.bmp", "", "", "", ""});
    }
    EXPECT_FALSE(p.form->ready.skyBox);
    ASSERT_EQ(p.messages.shown.size(), 1u);
    EXPECT_EQ(p.messages.shown[0], "Panorama missing.bmp" + Hu(" nem található!"));
    EXPECT_TRUE(p.form->flags.terminateRequested) << "in either mode";
}
