// Screen tone steps and the panorama names.
#include <gtest/gtest.h>

#include "media/bgmusic.h"
#include "media/panoramas.h"
#include "media/scrtone.h"
#include "runtime/gmenu.h"
#include "platform/Audio.h"
#include "support/Game.h"
#include "support/TestSupport.h"
#include "root/Unit1.h"

namespace rw {
namespace {

// The step per frame is the ceiling of speed * tick / 100, and the last step is cut at the target.
// Speed 60 at 17 ms gives ceil(10.2) = 11, so 100 to 0 takes ten frames: nine of 11 and a last one
// of 1. Speed 10 at 60 ms gives 6, so 0 to 100 takes 17 frames.
TEST(ScreenTone, ReachesTheTargetInCeilingSteps) {
    struct Case { int speed; int from; int to; int tick; int step; int frames; };
    const Case cases[] = {
        {60, 100, 0, 17, 11, 10},   // last step clipped
        {1, 100, 0, 17, 1, 100},    // ceiling of 0.17
        {10, 100, 0, 17, 2, 50},
        {10, 0, 100, 60, 6, 17},
        {60, 40, 41, 17, 11, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " from " << c.from << " to " << c.to);
        ScreenTone tone;
        // Red and blue aim at to and green at from, so green stays put while the other two step
        // alike.
        tone.SetTone(c.to, c.from, c.to, c.speed);
        std::array<int, 3> cur{c.from, c.from, c.from};
        int frames = 0;
        // The 1000-frame limit ends the loop if the tone never arrives.
        while (cur[0] != c.to && frames < 1000) {
            int before = cur[0];
            tone.Update(cur, c.tick);
            ++frames;
            // Only steps that stop short of the target are checked, since the last one may be
            // shorter.
            if (cur[0] != c.to) { EXPECT_EQ(std::abs(cur[0] - before), c.step); }
            EXPECT_EQ(cur[1], c.from);       // green is already at its target
            EXPECT_EQ(cur[2], cur[0]);
        }
        EXPECT_EQ(frames, c.frames);
    }
}

TEST(ScreenTone, TargetsAndSpeedAreBounded) {
    ScreenTone tone;
    tone.SetTone(150, -5, 50, 0);
    EXPECT_EQ(tone.target, (std::array<int32_t, 3>{100, 0, 50}));
    EXPECT_EQ(tone.speed, 1);
    tone.SetTone(0, 0, 0, 99);
    EXPECT_EQ(tone.speed, 60);
    std::array<int, 3> cur{20, 30, 40};
    // Reset puts the current tone and the targets back to 100 and the speed back to 1.
    tone.Reset(cur);
    EXPECT_EQ(cur, (std::array<int, 3>{100, 100, 100}));
    EXPECT_EQ(tone.target, (std::array<int32_t, 3>{100, 100, 100}));
    EXPECT_EQ(tone.speed, 1);
}

TEST(ScreenTone, FrozenWhileTheGameMenuIsOpenButMusicGoesOn) {
    // Through the frame tick of the main loop: the tone is the world's
    // light level, and the menu stops it but not the music.
    rwtest::TempDir dir;
    ManualClock clock;
    Platform p;
    p.clock = &clock;
    TForm1 form(dir.path(), p);
    form.flags.skipIntro = true;
    // Each call runs one frame of the main loop on the manual clock, and MasterTik shows the frame
    // lasts 17 ms.
    auto frame = [&] { rwtest::RunFrames(form, clock, 1); };
    form.game.tone.SetTone(0, 0, 0, 60);
    frame();
    EXPECT_EQ(form.MasterTik, 17);
    // Speed 60 at 17 ms is a step of 11, so 100 falls to 89.
    EXPECT_EQ(form.game.lightPercent, (std::array<int, 3>{89, 89, 89}));

    // hasPlayer is set by hand so the channel fades without a piece being opened.
    form.bgzene().channels[0].hasPlayer = true;   // a piece fading in
    form.bgzene().FadeChannel(0, 100, 1.0);
    form.gamemenu().menuOpen = true;
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(form.game.lightPercent, (std::array<int, 3>{89, 89, 89}));
    // The fade to 100 in one second is 0.1 per ms, so five 17 ms frames give 8.5 while the tone
    // stays frozen.
    EXPECT_NEAR(form.bgzene().channels[0].volume, 8.5f, 0.001f);

    form.gamemenu().menuOpen = false;
    frame();
    // The first frame with the menu closed takes the next step of 11.
    EXPECT_EQ(form.game.lightPercent, (std::array<int, 3>{78, 78, 78}));
}

TEST(Panorama, NamesAreCutAtCommasWithoutTrimming) {
    using Names = std::array<std::string, 6>;
    struct Case { const char* text; Names names; };
    const Case cases[] = {
        {"a,b,c,d,e,f", {"a", "b", "c", "d", "e", "f"}},
        {"a, b, c, d, e, f", {"a", " b", " c", " d", " e", " f"}},
        {"a,b", {"a", "b", "", "", "", ""}},
        {"a,b,c,d,e,f,g", {"a", "b", "c", "d", "e", "f"}},
        {"a,,c", {"a", "", "c", "", "", ""}},
        {"", {"", "", "", "", "", ""}},
    };
    // The result always has exactly six names. Spaces are kept, a seventh name is dropped, and
    // missing names and the empty one between commas are empty strings.
    for (const Case& c : cases) EXPECT_EQ(SplitPanoramaNames(c.text), c.names) << c.text;
}

TEST(Panorama, SettingTheNamesPutsThemIntoTheMapSettings) {
    rwtest::TempDir dir;
    TForm1 form(dir.path());
    // The fourth name is 250 characters long.
    std::array<std::string, 6> names{"sky_dn.bmp", "sky_up.bmp", "", std::string(250, 'x'), "n.bmp", "w.bmp"};
    int reloads = 0;
    // The callback runs once and reloads the sky box from the stored names.
    SetPanorama(form.game.world.settings, names, [&] {
        ++reloads;
        form.LoadSkyBox();
    });
    EXPECT_EQ(reloads, 1) << "the sky box is loaded from the new names";
    EXPECT_EQ(form.game.world.settings.panorama[PanoBottom].str(), "sky_dn.bmp");
    EXPECT_EQ(form.game.world.settings.panorama[PanoSouth].str(), "");
    // The 250-character name is stored cut to 200.
    EXPECT_EQ(form.game.world.settings.panorama[PanoEast].str(), std::string(200, 'x'));
    EXPECT_EQ(form.game.world.settings.panorama[PanoWest].str(), "w.bmp");
}

}  // namespace
}  // namespace rw
