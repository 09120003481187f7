// The sound output the core drives: music players (a whole piece decoded
// into memory, each on a mixer channel of its own so that two pieces can
// sound at once and cross-fade) and sound effects (one loaded sample played
// on a free channel per call, so one sound may play several times at once).
// Handles are positive; 0 means "none" and every call ignores it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rw {

class IAudio {
public:
    virtual ~IAudio() = default;

    // ---- music players -------------------------------------------------------
    // Opens a piece (MP3 or WAV); 0 when it cannot be read or no channel is free.
    virtual int OpenMusic(const std::string& path) = 0;
    // Starts the piece from its beginning, once.
    virtual void PlayMusic(int player) = 0;
    virtual void StopMusic(int player) = 0;
    // Stops and frees the player; the handle is dead afterwards.
    virtual void CloseMusic(int player) = 0;
    // True once a started piece has played through to its end.
    virtual bool MusicAtEnd(int player) = 0;
    // Device volume 0..1000.
    virtual void SetMusicVolume(int player, int volume) = 0;

    // ---- sound effects -------------------------------------------------------
    // Loads a WAV sample; 0 when it cannot be read.
    virtual int LoadSound(const std::string& path) = 0;
    // Plays the sample once on a free channel, attenuated by `attenuation`
    // hundredths of a decibel (-10000 silent .. 0 full level). False when it
    // could not be started.
    virtual bool PlaySound(int sound, int attenuation) = 0;
    // Stops every sound effect that is playing.
    virtual void StopSounds() = 0;
};

// An output that plays nothing and keeps what it was asked, so that the
// music and sound logic runs the same without a sound device and tests can
// see the players, their volumes and what plays.
class RecordingAudio : public IAudio {
public:
    struct Player {
        std::string path;
        bool playing = false;
        bool atEnd = false;
        int volume = 1000;
        int starts = 0;      // how often the piece was started from its beginning
    };
    struct SoundPlay {
        int sound = 0;
        int attenuation = 0;
    };

    int OpenMusic(const std::string& path) override;
    void PlayMusic(int player) override;
    void StopMusic(int player) override;
    void CloseMusic(int player) override;
    bool MusicAtEnd(int player) override;
    void SetMusicVolume(int player, int volume) override;
    int LoadSound(const std::string& path) override;
    bool PlaySound(int sound, int attenuation) override;
    void StopSounds() override;

    // Lets a test make a piece reach its end.
    void EndPiece(int player);
    // Open player on `path`, or nullptr.
    const Player* FindPlayer(const std::string& path, int* handle = nullptr) const;
    const Player* player(int h) const;

    std::map<int, Player> players;          // open players
    std::vector<std::string> sounds;        // loaded samples, handle = index + 1
    // Effects started since the last StopSounds, the most recent kMaxPlays.
    std::vector<SoundPlay> soundsPlaying;
    long soundPlaysTotal = 0;
    int musicOpens = 0;
    int musicCloses = 0;
    static constexpr size_t kMaxPlays = 64;

private:
    int nextPlayer_ = 1;
};

}  // namespace rw
