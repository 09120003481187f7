// The picture, cover, panorama, music, sound and tone statements, run as
// scripts through the frame tick, with the effects seen in the picture
// table, the covers, the music channels, the recording sound output and the
// world's light level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "media/bgmusic.h"
#include "platform/Audio.h"
#include "render/Render.h"
#include "runtime/Functionform.h"
#include "script/ScriptFixture.h"
#include "support/Builders.h"
#include "support/Game.h"
#include "support/TestSupport.h"

using namespace rw;

namespace {

class MediaCommands : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        // The four content subfolders are created before any file is written into them, because
        // the writes below need their folder to exist.
        for (const char* sub : {"picture", "music", "sound", "panorama"}) fs::create_directories(dir / sub);
        // One 8 by 4 solid bitmap is reused for the logo and for all six panorama faces.
        const Image img = rwtest::Solid(8, 4, 200, 200, 200);
        ASSERT_TRUE(rwtest::WriteBmp(dir / "picture/logo.bmp", img));
        for (const char* p : {"a", "b", "c", "d", "e", "f"})
            ASSERT_TRUE(rwtest::WriteBmp(dir / ("panorama/" + std::string(p) + ".bmp"), img));
        // Creates the two music pieces and the one sound that the scripts below name. The sound
        // keeps its capital letter, which SoundStatements relies on when it checks that another
        // letter case plays nothing.
        for (const char* f : {"music/theme.mp3", "music/other.mp3", "sound/Hit.wav"})
            std::ofstream(dir / f) << "stand-in";
        w = std::make_unique<rwtest::ScriptWorld>(dir.path() + "/");
        w->form->flags.skipIntro = true;
    }

    // Runs `script` as a triggered page to its end, frame by frame.
    void Run(const std::string& script) {
        w->Trigger(w->AddEvent(script));
        // Capped at 20 frames, so a script that never ends cannot hang the test. A script with a
        // wait must finish within that many frames, or it is left running.
        for (int i = 0; i < 20 && w->LiveRuns() > 0; ++i) Frame();
    }
    // Each call advances the world's clock through RunFrames. The tests below count time in 17 ms
    // frames.
    void Frame(int n = 1) { rwtest::RunFrames(*w->form, w->clock, n); }
    Tfunctions& fn() { return w->form->functions(); }
    // Indexed directly by the number the script uses, so pic(1) is the picture set by
    // show_picture[1].
    PictureRecord& pic(int n) { return fn().pictures[size_t(n)]; }
    TBgzene& bg() { return w->form->bgzene(); }
    // The background music object owns the recording audio output that the music and sound tests
    // inspect.
    RecordingAudio& audio() { return *bg().ownAudio(); }
    // Errors collected by the script run. Tests expect the list to be empty unless they feed bad
    // input on purpose.
    const std::vector<std::string>& errors() { return w->form->scriptRun().errors; }

    rwtest::TempDir dir;
    std::unique_ptr<rwtest::ScriptWorld> w;
};

// Each show_picture case writes to its own picture number, so earlier cases cannot mask later
// ones. Later moves and rotations on picture 1 check the derived motion and angle.
TEST_F(MediaCommands, PictureStatementsPassTheirValues) {
    struct Want {
        const char* name;
        int x, y, w, h, opacity, rotation;
        bool wave;
    };
    struct Case {
        const char* script;
        int n;
        Want want;
    };
    // In the fourth case, "x" reads as 0, "$10" reads as hexadecimal 16, and a capital "Wave" does
    // not set wave. The fifth case takes its picture number from var(5), which is 80. A missing
    // file leaves the name empty but keeps every other value.
    const Case cases[] = {
        {"show_picture[1] logo.bmp, 100, 50, 200, 100, none, 255, 0;", 1, {"logo.bmp", 100, 50, 200, 100, 255, 0, false}},
        // Too few values: the leftover is the last one, the rotation.
        {"show_picture[2] logo.bmp, 10;", 2, {"logo.bmp", 0, 0, 0, 0, 0, 10, false}},
        {"show_picture[3] logo.bmp, 1, 2, 3, 4, wave, 128, 0;", 3, {"logo.bmp", 1, 2, 3, 4, 128, 0, true}},
        {"show_picture[4] logo.bmp, x, -7, $10, 0, Wave, 9, 0;", 4, {"logo.bmp", 0, -7, 16, 0, 9, 0, false}},
        {"var[5] = 80; show_picture[var(5)] logo.bmp, var(5), 0, 0, 0, none, 255, 0;", 80,
         {"logo.bmp", 80, 0, 0, 0, 255, 0, false}},
        {"show_picture[6] nothere.bmp, 1, 1, 1, 1, none, 255, 0;", 6, {"", 1, 1, 1, 1, 255, 0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Run(c.script);
        const PictureRecord& p = pic(c.n);
        EXPECT_EQ(p.name.str(), c.want.name);
        EXPECT_EQ(p.targetX, c.want.x);
        // The y value is checked on the float position field, while x is checked through its
        // target.
        EXPECT_EQ(p.y, float(c.want.y));
        EXPECT_EQ(p.width, c.want.w);
        EXPECT_EQ(p.height, c.want.h);
        EXPECT_EQ(p.targetOpacity, c.want.opacity);
        EXPECT_EQ(p.rotation, c.want.rotation);
        EXPECT_EQ(p.wave != 0, c.want.wave);
        // Every show sets motion to 255, whatever values the statement gives.
        EXPECT_EQ(p.motion, 255);
    }
    // The [0] index is only evaluated when the expectation fails, so an empty error list is never
    // indexed.
    EXPECT_TRUE(errors().empty()) << rwtest::ScriptWorld::Utf8(errors())[0];

    // A time of 5000 gives motion 1600 here. The next move, with time 0, gives motion 1.
    Run("move_picture[1] 300, 60, 5000, 128;");
    EXPECT_EQ(pic(1).targetX, 300);
    EXPECT_EQ(pic(1).targetY, 60);
    EXPECT_EQ(pic(1).motion, 1600);
    EXPECT_EQ(pic(1).targetOpacity, 128);
    Run("move_picture[1] 5, 6, 0, 7;");
    EXPECT_EQ(pic(1).motion, 1);
    // The angle -90 is wrapped into 0..359 and comes out as 270.
    Run("rotate_picture[1] -90, 200;");
    EXPECT_EQ(pic(1).rotation, 270);
    EXPECT_EQ(pic(1).targetOpacity, 200);
    Run("rotate_picture[1] 450;");           // a single value is the opacity
    // With a single value, 450 goes to opacity and the rotation is reset to 0.
    EXPECT_EQ(pic(1).rotation, 0);
    EXPECT_EQ(pic(1).targetOpacity, 450);
    // With two values, 450 wraps to 90, so the rotation is taken modulo 360.
    Run("rotate_picture[1] 450, 255;");
    EXPECT_EQ(pic(1).rotation, 90);
    EXPECT_TRUE(errors().empty());
}

TEST_F(MediaCommands, BadPictureNumbersAreReportedAndChangeNothing) {
    // A valid picture is shown first, so the bad statements can be checked to leave it unchanged.
    Run("show_picture[1] logo.bmp, 1, 2, 3, 4, none, 255, 0;");
    const PictureRecord before = pic(1);
    // Five statements, each with a bad number. 81 and 0 are out of range, "abc" and "1 2" do not
    // read as one number, and the empty bracket has none.
    Run("show_picture[81] logo.bmp;\nmove_picture[0] 9, 9, 9, 9;\nrotate_picture[abc] 90, 0;\n"
        "show_picture[] logo.bmp, 9;\nmove_picture[1 2] 9, 9, 9, 9;");
    const auto e = rwtest::ScriptWorld::Utf8(errors());
    ASSERT_EQ(e.size(), 5u);
    const char* args[] = {"81", "0", "abc", "", "1 2"};
    // rfind at position 0 tests for a prefix. Each error must start with the fixed text followed
    // by the bracket contents exactly as written, including the empty one.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(e[i].rfind(std::string("Nincs ilyen kép azonosító: ") + args[i] + " (EventID: ", 0), 0u) << e[i];
    EXPECT_EQ(pic(1).targetX, before.targetX);
    EXPECT_EQ(pic(1).rotation, before.rotation);
    // Pictures 2 and up stay hidden, so no bad statement fell back to another number.
    for (int n = 2; n <= kPictureCount; ++n) EXPECT_FALSE(pic(n).shown()) << n;
}

TEST_F(MediaCommands, PictureFadesInAndGlidesFrameByFrameAndQueriesSeeIt) {
    // Opacity starts at 0. The move then targets x 200 and opacity 255 with motion 1000.
    Run("show_picture[1] logo.bmp, 100, 50, 0, 0, none, 0, 0;\nmove_picture[1] 200, 50, 1000, 255;");
    const float startX = pic(1).x;
    EXPECT_LT(startX, 200);
    // Motion 1000: 17 units a 17 ms frame, for position and opacity alike.
    const float opacity = pic(1).opacity;
    Frame();
    EXPECT_FLOAT_EQ(pic(1).opacity, opacity + 17);
    EXPECT_FLOAT_EQ(pic(1).x, startX + 17);
    // Twenty more frames move far more than the remaining distance. x and opacity must therefore
    // stop exactly on their targets rather than overshoot.
    Frame(20);
    EXPECT_EQ(pic(1).x, 200.0f);
    EXPECT_EQ(pic(1).opacity, 255.0f);

    // After wait x50 the move back is only partway done. The plain queries return the targets,
    // while the curr_ queries return values between start and target. Picture 81 is out of range.
    Run("move_picture[1] 100, 50, 1000, 100;\nwait x50;\nvar[1] = picture.x(1);\nvar[2] = picture.curr_x(1);\n"
        "var[3] = picture.alpha(1);\nvar[4] = picture.curr_alpha(1);\nvar[5] = picture.width(1);\n"
        "var[6] = picture.rotate(1);\nvar[7] = picture.x(81);");
    auto& v = w->db().variables;
    EXPECT_EQ(v[1], 100);
    EXPECT_GT(v[2], 100);
    EXPECT_LT(v[2], 200);
    EXPECT_EQ(v[3], 100);
    EXPECT_GT(v[4], 100);
    EXPECT_LT(v[4], 255);
    // The width was given as 0 and stays 0.
    EXPECT_EQ(v[5], 0);
    EXPECT_EQ(v[6], 0);
    ASSERT_EQ(errors().size(), 2u);   // picture 81, then the bad statement it leaves behind
    EXPECT_EQ(rwtest::ScriptWorld::Utf8(errors())[0].rfind("Nincs ilyen kép: 81", 0), 0u);
}

TEST_F(MediaCommands, CoversFollowTheirFlagsAndAMapStartSwitchesThemOff) {
    // fadeout only raises the flag; the level then climbs frame by frame.
    Run("fadeout;");
    EXPECT_TRUE(fn().fadeCover);
    Frame(10);   // and the frame that ran the statement
    // Eleven frames of 17 ms at 0.255 per ms give 11 × 17 × 0.255 = 47.685. The eleventh frame is
    // the one that ran the statement.
    EXPECT_NEAR(fn().fadeLevel, 11 * 17 * 0.255, 0.01);
    Run("fadein;\nflashin;");
    EXPECT_FALSE(fn().fadeCover);
    EXPECT_TRUE(fn().flashCover);
    const float fade = fn().fadeLevel, flash = fn().flashLevel;
    // With the flags changed, the fade level falls and the flash level rises from where each
    // stood.
    Frame(2);
    EXPECT_LT(fn().fadeLevel, fade);
    EXPECT_GT(fn().flashLevel, flash);
    Run("flashout;");
    EXPECT_FALSE(fn().flashCover);
    // Eighty frames of 17 ms are 1360 ms, enough for both levels to get back to exactly 0.
    Frame(80);
    EXPECT_EQ(fn().fadeLevel, 0.0f);
    EXPECT_EQ(fn().flashLevel, 0.0f);

    Run("fadeout;\nflashin;");
    Frame(5);
    // Starting the map's scripts switches both flags off even while a fade is under way.
    w->engine().StartScriptsOnMap();
    EXPECT_FALSE(fn().fadeCover);
    EXPECT_FALSE(fn().flashCover);
    EXPECT_GT(fn().fadeLevel, 0.0f) << "the covers fade away from where they are";
}

TEST_F(MediaCommands, MusicStatements) {
    // The player in the recording output is looked up by this full content path.
    const std::string theme = w->form->playContext().ContentPath("music/", "theme.mp3");
    Run("play_music[theme.mp3, 80];");
    EXPECT_EQ(bg().currentName, "theme.mp3");
    EXPECT_EQ(bg().lastVolume, 80);
    // Channel 0 holds the current piece; its target is the script volume as a float.
    EXPECT_EQ(bg().channels[0].target, 80.0f);
    Frame(60);
    // After 60 frames the player volume is ten times the script volume: 80 becomes 800.
    EXPECT_EQ(audio().FindPlayer(theme)->volume, 800);

    // The same piece again: only the volume moves, no restart.
    Run("play_music[theme.mp3, 100];");
    Frame(60);
    // musicOpens stays 1 through every later statement for the same piece, as checked again
    // further down.
    EXPECT_EQ(audio().musicOpens, 1);
    EXPECT_EQ(audio().FindPlayer(theme)->starts, 1);
    EXPECT_EQ(audio().FindPlayer(theme)->volume, 1000);

    // The character after the "," is lost in preparation: volume 0.
    Run("play_music[theme.mp3,80];");
    // The "8" of "80" is dropped during preparation, leaving "0" (see PrepareTest), so the volume
    // is 0.
    EXPECT_EQ(bg().lastVolume, 0);
    // A volume that is not a number is 100; numbers keep their low 8 bits.
    for (auto [script, volume] : {std::pair{"play_music[theme.mp3, loud];", 100},
                                  std::pair{"play_music[theme.mp3, 300];", 44},
                                  std::pair{"var[9] = 77; play_music[theme.mp3, var(9)];", 77}}) {
        // In the 300 case, only the low 8 bits are kept: 300 − 256 = 44.
        Run(script);
        EXPECT_EQ(bg().lastVolume, volume) << script;
    }
    EXPECT_EQ(audio().musicOpens, 1);

    // «fade_music[0, 3]» fades out over three seconds.
    Frame(60);
    Run("fade_music[0, 3];");
    // 175 frames of 17 ms are 2975 ms, just under the three seconds, so some volume is left. Two
    // more frames pass 3000 ms.
    Frame(175);
    EXPECT_GT(bg().channels[0].volume, 0.0f);
    Frame(2);
    EXPECT_EQ(bg().channels[0].volume, 0.0f);
    EXPECT_EQ(bg().currentName, "theme.mp3") << "a faded piece is still the current one";
    // No duration, or one that does not read: the change comes at once.
    Run("fade_music[50, 0];");
    Frame();
    EXPECT_EQ(bg().channels[0].volume, 50.0f);
    Run("fade_music[20, soon];");
    Frame();
    EXPECT_EQ(bg().channels[0].volume, 20.0f);
    // A volume that does not read leaves the music as it is.
    Run("fade_music[loud, 1];");
    Frame(60);
    EXPECT_EQ(bg().channels[0].volume, 20.0f);
    EXPECT_EQ(bg().channels[0].target, 20.0f);

    // Another piece takes over; without a "," the name is empty and the
    // music stops.
    Run("play_music[other.mp3, 100];");
    EXPECT_EQ(bg().currentName, "other.mp3");
    // The new piece takes channel 0, and channel 1 keeps the old piece's path.
    EXPECT_EQ(bg().channels[1].file, theme);
    Run("play_music[other.mp3];");
    EXPECT_EQ(bg().currentName, "");
    EXPECT_FALSE(bg().channels[0].hasPlayer);
    // Sixty-one frames later, every player has been released from the output.
    Frame(61);
    EXPECT_TRUE(audio().players.empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(MediaCommands, SoundStatements) {
    // The fixture's one sound file is the only entry in the sound list.
    ASSERT_EQ(bg().sounds.size(), 1u);
    Run("play_sound[Hit.wav, 50];\nplay_sound[Hit.wav, x];\nplay_sound[hit.wav, 100];\nplay_sound[Hit.wav];");
    // Other letter case plays nothing; without a "," the name part is empty.
    ASSERT_EQ(audio().soundsPlaying.size(), 2u);
    // Volume 50 gives attenuation −5000. The unreadable "x" gives 0, the same as a full volume.
    EXPECT_EQ(audio().soundsPlaying[0].attenuation, -5000);
    EXPECT_EQ(audio().soundsPlaying[1].attenuation, 0);
    Run("stop_sounds;");
    EXPECT_TRUE(audio().soundsPlaying.empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(MediaCommands, ScreenToneSetsTargetsAndTheLightLevelFollows) {
    // Red 150 is clipped to 100 and green −5 to 0, so each channel stays within 0..100. A speed of
    // 0 becomes 1.
    Run("screen_tone[150, -5, 50, 0];");
    EXPECT_EQ(w->form->game.tone.target, (std::array<int32_t, 3>{100, 0, 50}));
    EXPECT_EQ(w->form->game.tone.speed, 1);
    Run("var[1] = 20; screen_tone[var(1), 100, 100, 60];");
    EXPECT_EQ(w->form->game.tone.target, (std::array<int32_t, 3>{20, 100, 100}));
    EXPECT_EQ(w->form->game.tone.speed, 60);
    // 11 points a 17 ms frame, the last step clipped.
    const int red = w->form->game.lightPercent[0];
    Frame();
    // The max keeps the check right when red was already within 11 points of 20.
    EXPECT_EQ(w->form->game.lightPercent[0], std::max(red - 11, 20));
    Frame(10);
    // Ten more frames allow 110 points, which is more than the whole 0..100 range, so every
    // channel reaches its target.
    EXPECT_EQ(w->form->game.lightPercent, (std::array<int, 3>{20, 100, 100}));
    Run("screen_tone[a, b];");   // nothing reads: black at speed 1
    EXPECT_EQ(w->form->game.tone.target, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(w->form->game.tone.speed, 1);
}

TEST_F(MediaCommands, PanoramaHandsSixUntrimmedNamesToTheSkyBox) {
    // With no blanks after the commas, the six names pass through exactly as written.
    Run("panorama[a.bmp,b.bmp,c.bmp,d.bmp,e.bmp,f.bmp];");
    EXPECT_TRUE(w->form->ready.skyBox);
    EXPECT_EQ(w->form->render->panoramaNames,
              (std::array<std::string, 6>{"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp", "f.bmp"}));
    // With only two names, the second keeps its leading blank and the other four are empty. The
    // sky box is still marked ready, and no termination is requested.
    Run("panorama[a.bmp, b.bmp];");
    EXPECT_TRUE(w->form->ready.skyBox);
    EXPECT_EQ(w->form->render->panoramaNames, (std::array<std::string, 6>{"a.bmp", " b.bmp", "", "", "", ""}));
    EXPECT_FALSE(w->form->flags.terminateRequested);
    // The map's own names stay: the statement changes only what is shown.
    EXPECT_EQ(w->form->game.world.settings.panorama[0].str(), "");
}

}  // namespace
