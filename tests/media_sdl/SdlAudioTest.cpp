// The SDL2_mixer sound output, on SDL's "dummy" driver (no sound card needed).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "common/Bytes.h"
#include "demomaker/DemoProject.h"
#include "media/sdl/SdlAudio.h"
#include "support/TestSupport.h"

namespace rw {
namespace {

// A mono 16-bit WAV of a 440 Hz tone lasting `ms` milliseconds.
void WriteTone(const std::string& path, int ms) {
    const int rate = 22050;
    const int n = rate * ms / 1000;
    ByteWriter w;
    w.str("RIFF");
    w.u32(uint32_t(36 + n * 2));
    w.str("WAVEfmt ");
    w.u32(16);
    w.u16(1);
    w.u16(1);
    w.u32(rate);
    w.u32(rate * 2);
    w.u16(2);
    w.u16(16);
    w.str("data");
    w.u32(uint32_t(n * 2));
    for (int i = 0; i < n; ++i) w.i16(int16_t(8000 * std::sin(2 * 3.14159265 * 440 * i / rate)));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(w.buffer().data()),
                                                std::streamsize(w.size()));
}

TEST(SdlAudio, OpensWithoutASoundCardAndPlaysPiecesOnChannelsOfTheirOwn) {
    rwtest::TempDir dir;
    WriteTone(dir / "short.wav", 60);
    WriteTone(dir / "long.wav", 3000);
    SdlAudio audio("dummy");
    ASSERT_TRUE(audio.IsOpen());
    EXPECT_EQ(audio.Driver(), "dummy");

    int a = audio.OpenMusic(dir / "short.wav");
    int b = audio.OpenMusic(dir / "long.wav");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(audio.ChannelOf(a), audio.ChannelOf(b));
    EXPECT_EQ(audio.OpenMusic(dir / "missing.wav"), 0);

    audio.PlayMusic(a);
    audio.PlayMusic(b);
    audio.SetMusicVolume(b, 500);
    // The short piece plays through; the long one is still going.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!audio.MusicAtEnd(a) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(audio.MusicAtEnd(a));
    EXPECT_FALSE(audio.MusicAtEnd(b));
    audio.PlayMusic(a);
    EXPECT_FALSE(audio.MusicAtEnd(a));
    audio.StopMusic(b);
    EXPECT_FALSE(audio.MusicAtEnd(b));   // stopped, not ended

    // A closed player's channel is given to the next piece.
    int ca = audio.ChannelOf(a);
    audio.CloseMusic(a);
    EXPECT_EQ(audio.ChannelOf(a), -1);
    int c = audio.OpenMusic(dir / "short.wav");
    EXPECT_EQ(audio.ChannelOf(c), ca);
}

TEST(SdlAudio, SoundsPlaySeveralTimesAtOnce) {
    rwtest::TempDir dir;
    WriteTone(dir / "hit.wav", 500);
    SdlAudio audio("dummy");
    ASSERT_TRUE(audio.IsOpen());
    int s = audio.LoadSound(dir / "hit.wav");
    ASSERT_GT(s, 0);
    EXPECT_EQ(audio.LoadSound(dir / "nothing.wav"), 0);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(audio.PlaySound(s, -1000));
    EXPECT_FALSE(audio.PlaySound(s + 1, 0));
    audio.StopSounds();
}

TEST(SdlAudio, AttenuationBecomesMixerVolume) {
    const std::pair<int, int> cases[] = {{0, 128}, {-600, 64}, {-2000, 13}, {-10000, 0}, {500, 128}, {-20000, 0}};
    for (auto [mb, volume] : cases) EXPECT_EQ(SdlAudio::EffectVolume(mb), volume) << mb;
}

TEST(SdlAudio, DefaultDriverFallsBackToDummy) {
    // On a machine without a sound card the system's drivers fail and the
    // dummy driver takes over; with a card, the card is used.
    SdlAudio audio;
    EXPECT_TRUE(audio.IsOpen());
    EXPECT_FALSE(audio.Driver().empty());
}

TEST(SdlAudio, WithoutAnyDriverEverythingIsSilent) {
    SdlAudio audio("no-such-driver");
    EXPECT_FALSE(audio.IsOpen());
    EXPECT_EQ(audio.OpenMusic("whatever.mp3"), 0);
    EXPECT_EQ(audio.LoadSound("whatever.wav"), 0);
    audio.PlayMusic(0);
    audio.SetMusicVolume(0, 1000);
    EXPECT_FALSE(audio.MusicAtEnd(0));
    EXPECT_FALSE(audio.PlaySound(1, 0));
    audio.StopSounds();
}

TEST(SdlAudio, DemoMusicAndSoundsOpen) {
    // What the demo maker synthesizes (and lame encodes) is what the mixer
    // can decode.
    rwtest::TempDir dir;
    std::string err, note;
    ASSERT_TRUE(MakeDemoProject(dir.path(), err)) << err;
    ASSERT_TRUE(MakeDemoMusic(dir.path(), note, err)) << err;
    SdlAudio audio("dummy");
    ASSERT_TRUE(audio.IsOpen());
    for (const char* s : kDemoSounds) EXPECT_GT(audio.LoadSound(dir / ("sound/" + std::string(s))), 0) << s;
    if (!note.empty()) GTEST_SKIP() << note;
    for (const char* m : kDemoMusic) {
        const int p = audio.OpenMusic(dir / ("music/" + std::string(m)));
        EXPECT_GT(p, 0) << m;
        audio.CloseMusic(p);
    }
}

}  // namespace
}  // namespace rw
