// Music and sound effects through the browser's Web Audio: pieces and
// samples are read from the game's files and decoded by the browser (MP3 and
// WAV), each music player on a gain node of its own so that two pieces sound
// at once while the music cross-fades. Browsers start audio only after a
// user's gesture: Resume() is called on the first key.
#pragma once
#include <string>

#include "platform/Audio.h"

namespace rw {

class WebAudio : public IAudio {
public:
    WebAudio();
    // Lets the audio play (after the page's first key).
    void Resume();

    int OpenMusic(const std::string& path) override;
    void PlayMusic(int player) override;
    void StopMusic(int player) override;
    void CloseMusic(int player) override;
    bool MusicAtEnd(int player) override;
    void SetMusicVolume(int player, int volume) override;
    int LoadSound(const std::string& path) override;
    bool PlaySound(int sound, int attenuation) override;
    void StopSounds() override;

    // Gain of an effect `attenuation` hundredths of a decibel down, as the
    // desktop's mixer plays it (0..1).
    static double EffectGain(int attenuation);
};

}  // namespace rw
