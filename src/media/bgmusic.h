// Background music and sound effects.
//
// Music plays on two channels: channel 0 holds the current piece, channel 1
// the outgoing one while it fades to silence. A new piece fades in over one
// second while the previous one fades out over one second; both are advanced
// by the per-frame update, which also loops the current piece. Sound effects
// are the "sound/*.wav" files, loaded once and addressed by file name.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Bytes.h"

namespace rw {

class IAudio;
class RecordingAudio;

struct MusicChannel {
    bool hasPlayer = false;
    int player = 0;          // the output's handle (0 when it could not open the file)
    std::string file;        // full path the player was opened on
    float volume = 0;        // 0..100
    float target = 0;        // 0..100
    float speed = 0;         // volume units per millisecond
};

class TBgzene {
public:
    static constexpr size_t kNameCapacity = 250;
    // The title screen's music, in "music/" like every piece.
    static constexpr const char* kTitleMusic = "titlescreen.mp3";

    // Plays through `audio`, or keeps a silent recording output when it is
    // null, and loads the sound effects. Files come from the project folder
    // `basePath` (with its trailing "/"), which the owner keeps.
    TBgzene(IAudio* audio, const std::string& basePath);
    ~TBgzene();
    TBgzene(const TBgzene&) = delete;
    TBgzene& operator=(const TBgzene&) = delete;

    // Fills the music list with the names of "music/*.mp3".
    void FillMusicList(std::vector<std::string>& list);

    // Plays "music/" + name at `volume` (capped at 100), fading it in over a
    // second while the current piece fades out. The piece already current
    // only fades to the new volume. An empty or missing name leaves only the
    // fade-out ("Stop" is PlayMusic("", 0)).
    void PlayMusic(std::string name, uint8_t volume);
    // What going to the title plays: the title music at full volume.
    void PlayTitleMusic() { PlayMusic(kTitleMusic, 100); }
    // Fades channel `c` to `target` (0..100) over `seconds`; 0 or fewer
    // seconds (or not a number) make the change at the next update.
    void FadeChannel(int c, int target, double seconds);
    // The per-frame update with the frame's elapsed milliseconds.
    void UpdateMusic(int elapsed);
    // Stops, closes and forgets both channels' players.
    void ReleaseAll();

    // Plays the first loaded sound named exactly `name` once; volume 0..100.
    void PlaySnd(const std::string& name, int volume);
    void StopSnd();
    // (Re)loads every "sound/*.wav" under its file name.
    void LoadSounds();

    // Saved games keep the current name (251 bytes) and the last requested
    // volume (1 byte).
    void WriteSaveBlock(ByteWriter& w) const;
    // Reads both into currentName and lastVolume (unchanged on a short
    // buffer); RestoreSavedMusic then plays them.
    void ReadSaveBlock(ByteReader& r);
    void RestoreSavedMusic() { PlayMusic(currentName, lastVolume); }

    IAudio& audio() { return *audio_; }
    // The silent output kept when the platform gives none (else nullptr).
    RecordingAudio* ownAudio() { return ownAudio_.get(); }

    std::array<MusicChannel, 2> channels;
    std::string currentName;     // at most 250 characters, empty when none
    uint8_t lastVolume = 0;

    struct Sound {
        std::string name;
        int handle = 0;
    };
    std::vector<Sound> sounds;

private:
    void Release(MusicChannel& ch);
    void SetDeviceVolume(MusicChannel& ch);

    std::string ProjectPath(const std::string& relative) const { return basePath_ + relative; }

    const std::string& basePath_;
    std::unique_ptr<RecordingAudio> ownAudio_;
    IAudio* audio_ = nullptr;
};

}  // namespace rw
