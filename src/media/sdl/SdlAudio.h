// The sound output on SDL2_mixer. Every music player decodes its whole piece
// into a chunk and plays it on a reserved mixer channel of its own, so two
// pieces can sound at once and cross-fade; sound effects play on the other
// channels, one free channel per play. When no sound device opens, the
// "dummy" driver is used; when that fails too, everything stays silent and
// the calls do nothing.
#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/Audio.h"

struct Mix_Chunk;

namespace rw {

class SdlAudio : public IAudio {
public:
    static constexpr int kMusicChannels = 4;     // channels 0..3
    static constexpr int kEffectChannels = 28;   // channels 4..31

    // `driver` empty: the system's default, then "dummy".
    explicit SdlAudio(const std::string& driver = {});
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool IsOpen() const { return open_; }
    // The SDL audio driver in use ("" when silent).
    const std::string& Driver() const { return driver_; }

    int OpenMusic(const std::string& path) override;
    void PlayMusic(int player) override;
    void StopMusic(int player) override;
    void CloseMusic(int player) override;
    bool MusicAtEnd(int player) override;
    void SetMusicVolume(int player, int volume) override;
    int LoadSound(const std::string& path) override;
    bool PlaySound(int sound, int attenuation) override;
    void StopSounds() override;

    // Mixer volume 0..128 of a sound attenuated by hundredths of a decibel.
    static int EffectVolume(int attenuation);
    // The mixer channel a player uses (-1 for none); for tests.
    int ChannelOf(int player) const;

private:
    struct Music {
        Mix_Chunk* chunk = nullptr;
        int channel = -1;
        bool started = false;
        bool stopped = false;
    };
    bool TryOpen(const char* driver);

    bool open_ = false;
    bool sdlInit_ = false;
    std::string driver_;
    std::map<int, Music> music_;
    int nextMusic_ = 1;
    std::array<bool, kMusicChannels> channelUsed_{};
    std::vector<Mix_Chunk*> sounds_;
};

}  // namespace rw
