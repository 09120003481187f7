// The demo project's sounds and music, synthesized by code: short WAV sound
// effects, and two looping tunes encoded to MP3 with the "lame" encoder
// when it is installed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rw::demo {

// Mono 16-bit samples.
struct Pcm {
    int rate = 22050;
    std::vector<int16_t> samples;
    double seconds() const { return double(samples.size()) / rate; }
};

// Writes a PCM WAV file.
bool WriteWav(const std::string& path, const Pcm& pcm, std::string& error);

// Sound effects.
Pcm MakeChime();   // a two-note bell
Pcm MakeCoin();    // two quick high notes
Pcm MakeDoor();    // a creak and a thump
Pcm MakeTrap();    // a falling zap with crackle

// Music: whole bars, so each piece loops without a seam.
Pcm MakeTitleTune();     // slow, minor, arpeggios under a melody
Pcm MakeVillageTune();   // brisk, major, melody over bass and chords

// Encodes `wav` into `mp3` by running "lame". Returns false with the
// reason in `note` when lame is missing or fails.
bool EncodeMp3(const std::string& wav, const std::string& mp3, std::string& note);

}  // namespace rw::demo
