// Music channels and sound effects, driven frame by frame with a fixed tick
// and observed through the recording sound output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "common/Text.h"
#include "media/bgmusic.h"
#include "platform/Audio.h"
#include "support/TestSupport.h"
#include "root/Unit1.h"

namespace rw {
namespace {

// Creates the parent folders first, because the stream does not make them. The text written is not
// audio; the file only has to exist at the path.
void Touch(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "not really music";
}

// Each test gets a fresh folder and a TForm1 whose sound output is the recording one, so players
// and their volumes can be inspected. The folder holds three pieces under music/, one piece
// outside that folder, two .wav sounds whose extensions differ in case, and a text file.
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* f : {"music/a.mp3", "music/b.mp3", "music/c.mp3", "outside.mp3", "sound/Hit.wav",
                              "sound/boom.WAV", "sound/notes.txt"})
            Touch(dir / f);
        // The recorder's address is set before the form is built from p.
        Platform p;
        p.audio = &audio;
        form = std::make_unique<TForm1>(dir.path(), p);
    }
    TBgzene& bg() { return form->bgzene(); }
    // Each frame advances the music by tick milliseconds. At 17 ms, 58 frames make 986 ms and 59
    // make 1003 ms, so a one-second fade ends on the 59th frame.
    void Frames(int n, int tick = 17) {
        for (int i = 0; i < n; ++i) bg().UpdateMusic(tick);
    }
    std::string Path(const std::string& name) { return form->playContext().ContentPath("music/", name); }
    // Returns null once the piece's player has been released; several tests use this to see a
    // fade-out finish.
    const RecordingAudio::Player* P(const std::string& name) { return audio.FindPlayer(Path(name)); }
    // In these tests channel 0 holds the current piece and channel 1 the outgoing one.
    MusicChannel& Ch(int c) { return bg().channels[size_t(c)]; }

    // Declared in this order so that form is destroyed first and never outlives the recorder it
    // was given.
    rwtest::TempDir dir;
    RecordingAudio audio;
    std::unique_ptr<TForm1> form;
};

TEST_F(MusicTest, SamePieceOnlyFadesToTheNewVolumeWithoutRestarting) {
    // The device volume is ten times the channel volume rounded to a whole number, so 80 shows as
    // 800.
    bg().PlayMusic("a.mp3", 80);
    Frames(60);
    ASSERT_NE(P("a.mp3"), nullptr);
    EXPECT_EQ(P("a.mp3")->volume, 800);

    bg().PlayMusic("a.mp3", 40);
    EXPECT_EQ(audio.musicOpens, 1);
    EXPECT_EQ(P("a.mp3")->starts, 1);
    EXPECT_EQ(bg().lastVolume, 40);
    // After 58 frames the channel is at 80 - 39.44 = 40.56, which rounds to 41 and shows as 410.
    // The 59th frame would pass 40, so the volume stops at the target.
    Frames(58);                       // 0.68 volume per 17 ms frame
    EXPECT_EQ(P("a.mp3")->volume, 410);
    Frames(1);
    EXPECT_EQ(P("a.mp3")->volume, 400);
    EXPECT_EQ(P("a.mp3")->starts, 1);
    // Replaying the same piece uses no second channel.
    EXPECT_FALSE(Ch(1).hasPlayer);
}

TEST_F(MusicTest, NewPieceCrossFadesWithTheOldOneInOneSecond) {
    bg().PlayMusic("a.mp3", 100);
    Frames(59);
    EXPECT_EQ(P("a.mp3")->volume, 1000);

    bg().PlayMusic("b.mp3", 100);
    EXPECT_EQ(bg().currentName, "b.mp3");
    EXPECT_EQ(Ch(0).file, Path("b.mp3"));
    EXPECT_EQ(Ch(1).file, Path("a.mp3"));
    EXPECT_EQ(P("b.mp3")->volume, 1000);   // set at once, the next frame takes over
    // The rate is 100 per second, or 1.7 per frame. b rises to 1.7 and a falls to 98.3, which
    // round to 2 and 98.
    Frames(1);
    EXPECT_EQ(P("b.mp3")->volume, 20);
    EXPECT_EQ(P("a.mp3")->volume, 980);
    Frames(28);
    // After 29 frames the volumes are 49.3 and 50.7, which round to 49 and 51.
    EXPECT_EQ(P("b.mp3")->volume, 490);
    EXPECT_EQ(P("a.mp3")->volume, 510);
    Frames(29);
    ASSERT_NE(P("a.mp3"), nullptr);       // 1.4 left after 58 frames
    Frames(1);
    EXPECT_EQ(P("a.mp3"), nullptr);       // silent: released
    EXPECT_EQ(audio.musicCloses, 1);
    EXPECT_FALSE(Ch(1).hasPlayer);
    EXPECT_EQ(P("b.mp3")->volume, 1000);
}

TEST_F(MusicTest, ThirdPieceDuringACrossFadeReleasesTheOutgoingOneAtOnce) {
    bg().PlayMusic("a.mp3", 100);
    Frames(59);
    bg().PlayMusic("b.mp3", 100);
    Frames(20);
    // 20 frames of 1.7 put b at 34.
    float bVolume = Ch(0).volume;
    EXPECT_NEAR(bVolume, 34.0f, 0.01f);

    // The piece already fading out is dropped at once. b moves to channel 1 with its volume kept
    // and a target of 0, and c starts on channel 0 from 0.
    bg().PlayMusic("c.mp3", 100);
    EXPECT_EQ(P("a.mp3"), nullptr);
    EXPECT_EQ(Ch(1).file, Path("b.mp3"));
    EXPECT_EQ(Ch(1).volume, bVolume);
    EXPECT_EQ(Ch(1).target, 0.0f);
    EXPECT_EQ(Ch(0).file, Path("c.mp3"));
    EXPECT_EQ(Ch(0).volume, 0.0f);
    EXPECT_EQ(audio.players.size(), 2u);

    Frames(58);                           // B fades from 34 to 0 in one second too
    // The rate comes from the distance over one second: 34 over 1000 ms is 0.578 per frame, so 58
    // frames leave 0.476 and the 59th reaches 0.
    ASSERT_NE(P("b.mp3"), nullptr);
    Frames(1);
    EXPECT_EQ(P("b.mp3"), nullptr);
    EXPECT_EQ(P("c.mp3")->volume, 1000);
}

TEST_F(MusicTest, StopFadesTheCurrentPieceOut) {
    bg().PlayMusic("a.mp3", 100);
    Frames(59);
    // An empty name stops the music. The current piece moves to the outgoing channel and fades at
    // 1.7 per frame, reaching 50.7 after 29 frames.
    bg().PlayMusic("", 0);
    EXPECT_EQ(bg().currentName, "");
    EXPECT_FALSE(Ch(0).hasPlayer);
    Frames(29);
    EXPECT_EQ(P("a.mp3")->volume, 510);
    Frames(30);
    EXPECT_TRUE(audio.players.empty());
}

TEST_F(MusicTest, MissingOrEscapingFileLeavesOnlyTheFadeOut) {
    // A name absent from the folder is refused, and so are two names that lead out of music/ to a
    // file that does exist. Nothing is opened, and the piece already playing still fades out. Each
    // pass starts over, since the one before ends with no players.
    for (const char* name : {"nothere.mp3", "../outside.mp3", "sub/../../outside.mp3"}) {
        SCOPED_TRACE(name);
        bg().PlayMusic("a.mp3", 100);
        Frames(59);
        int opens = audio.musicOpens;
        bg().PlayMusic(name, 100);
        EXPECT_EQ(audio.musicOpens, opens);
        EXPECT_EQ(bg().currentName, "");
        EXPECT_FALSE(Ch(0).hasPlayer);
        EXPECT_EQ(Ch(1).file, Path("a.mp3"));
        Frames(59);
        EXPECT_TRUE(audio.players.empty());
    }
}

TEST_F(MusicTest, VolumeAbove100IsTreatedAs100) {
    bg().PlayMusic("a.mp3", 150);
    // The volume is kept as asked, while the channel target is bounded to 100.
    EXPECT_EQ(bg().lastVolume, 150);
    EXPECT_EQ(Ch(0).target, 100.0f);
    EXPECT_EQ(P("a.mp3")->volume, 1000);
    Frames(59);
    EXPECT_EQ(P("a.mp3")->volume, 1000);
    EXPECT_EQ(Ch(0).volume, 100.0f);
}

TEST_F(MusicTest, CurrentPieceStartsAgainAtItsEndButTheOutgoingOneDoesNot) {
    bg().PlayMusic("a.mp3", 100);
    Frames(5);
    int a = 0;
    // The second argument receives the player's id, which EndPiece uses to mark that piece as
    // ended.
    audio.FindPlayer(Path("a.mp3"), &a);
    audio.EndPiece(a);
    Frames(1);
    EXPECT_EQ(P("a.mp3")->starts, 2);
    EXPECT_TRUE(P("a.mp3")->playing);

    // Once b starts, a is the outgoing piece, and its end stops it instead of starting it again.
    bg().PlayMusic("b.mp3", 100);
    audio.EndPiece(a);
    Frames(1);
    EXPECT_EQ(P("a.mp3")->starts, 2);
    EXPECT_FALSE(P("a.mp3")->playing);
}

TEST_F(MusicTest, DeviceVolumeRoundsHalvesToEven) {
    // From 0 to 50 in one second, 250 ms give 12.5, which goes down to 12. 750 ms give 37.5, which
    // goes up to 38. Rounding halves upward would show 130 for the first.
    bg().PlayMusic("a.mp3", 0);
    bg().FadeChannel(0, 50, 1.0);          // 0.05 per millisecond
    bg().UpdateMusic(250);
    EXPECT_EQ(P("a.mp3")->volume, 120);    // 12.5
    bg().UpdateMusic(500);
    EXPECT_EQ(P("a.mp3")->volume, 380);    // 37.5
}

TEST_F(MusicTest, FadeWithoutDurationChangesTheVolumeAtTheNextFrame) {
    // A zero or negative duration makes the jump at the next frame. Each pass replays the same
    // piece at 100, which only fades and does not restart.
    for (double seconds : {0.0, -3.0}) {
        bg().PlayMusic("a.mp3", 100);
        Frames(59);
        bg().FadeChannel(0, 30, seconds);
        Frames(1);
        EXPECT_EQ(P("a.mp3")->volume, 300) << seconds;
        bg().FadeChannel(0, 250, seconds);  // bounded to 100
        Frames(1);
        EXPECT_EQ(P("a.mp3")->volume, 1000) << seconds;
    }
}

TEST_F(MusicTest, SoundsPlayByExactFileNameWithAttenuation) {
    // Only .wav files are listed, whatever the case of the extension; notes.txt is not.
    ASSERT_EQ(bg().sounds.size(), 2u);
    EXPECT_EQ(bg().sounds[0].name, "Hit.wav");
    EXPECT_EQ(bg().sounds[1].name, "boom.WAV");

    // Attenuation is (volume - 100) * 100, with the volume first bounded to 0..100: 50 gives
    // -5000, 150 gives 0 and -5 gives -10000. Lookup is by exact name, so other cases of Hit.wav
    // and the empty name play nothing.
    struct Case { const char* name; int volume; bool plays; int attenuation; };
    const Case cases[] = {
        {"Hit.wav", 100, true, 0},      {"Hit.wav", 50, true, -5000}, {"Hit.wav", 150, true, 0},
        {"Hit.wav", -5, true, -10000},  {"hit.wav", 100, false, 0},   {"HIT.WAV", 100, false, 0},
        {"nope.wav", 100, false, 0},    {"", 100, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stopping first leaves only this case's sound in the recorder's list.
        bg().StopSnd();
        bg().PlaySnd(c.name, c.volume);
        ASSERT_EQ(audio.soundsPlaying.size(), c.plays ? 1u : 0u);
        if (c.plays) { EXPECT_EQ(audio.soundsPlaying[0].attenuation, c.attenuation); }
    }
}

TEST_F(MusicTest, OneSoundPlaysSeveralTimesAtOnceUntilStopped) {
    // Each call adds a playing sound, even when that sound is already playing.
    bg().PlaySnd("Hit.wav", 100);
    bg().PlaySnd("Hit.wav", 100);
    bg().PlaySnd("boom.WAV", 100);
    EXPECT_EQ(audio.soundsPlaying.size(), 3u);
    bg().StopSnd();
    EXPECT_TRUE(audio.soundsPlaying.empty());
}

TEST_F(MusicTest, SavedGameKeepsNameAndVolumeAndPlaysThemAgain) {
    bg().PlayMusic("b.mp3", 70);
    ByteWriter w;
    // The block has a fixed size of 252 bytes, and its last byte is the volume given, 70.
    bg().WriteSaveBlock(w);
    ASSERT_EQ(w.size(), 252u);
    EXPECT_EQ(w.buffer()[0], 5);
    EXPECT_EQ(w.buffer()[251], 70);

    // A fresh program without a sound output keeps its own silent one.
    TForm1 other(dir.path());
    // Built without a Platform, the form runs its music on a recorder of its own, which the test
    // reads through ownAudio.
    ASSERT_NE(other.bgzene().ownAudio(), nullptr);
    ByteReader r(w.buffer());
    other.bgzene().ReadSaveBlock(r);
    ASSERT_TRUE(r.ok());
    // Restoring opens the saved piece again with the saved volume as its target.
    other.bgzene().RestoreSavedMusic();
    const RecordingAudio& own = *other.bgzene().ownAudio();
    ASSERT_NE(own.FindPlayer(other.playContext().ContentPath("music/", "b.mp3")), nullptr);
    EXPECT_EQ(other.bgzene().channels[0].target, 70.0f);

    // A reader cut to 100 bytes fails, and the state read before stays: the current name is still
    // b.mp3.
    ByteReader shortR(w.buffer().data(), 100);
    other.bgzene().ReadSaveBlock(shortR);
    EXPECT_FALSE(shortR.ok());
    EXPECT_EQ(other.bgzene().currentName, "b.mp3");
}

// A sound's name is its file's name in the game's own text (Windows-1250),
// and letter case still counts for sounds.
TEST(SoundNames, AnAccentedSoundPlaysByItsExactName) {
    rwtest::TempDir dir;
    // The file is named in the source's own text, while the names given to the form go through Hu.
    Touch(dir / "sound/Csengő.wav");
    RecordingAudio audio;
    Platform p;
    p.audio = &audio;
    TForm1 form(dir.path(), p);
    ASSERT_EQ(form.bgzene().sounds.size(), 1u);
    EXPECT_EQ(form.bgzene().sounds[0].name, Hu("Csengő.wav"));
    // This name differs from the file only in the case of its first letter, so nothing plays.
    form.bgzene().PlaySnd(Hu("csengő.wav"), 100);
    EXPECT_TRUE(audio.soundsPlaying.empty());
    form.bgzene().PlaySnd(Hu("Csengő.wav"), 100);
    EXPECT_EQ(audio.soundsPlaying.size(), 1u);
}

}  // namespace
}  // namespace rw
