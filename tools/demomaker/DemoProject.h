// Writes the demo project folder with the program's own writers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rw {

// Creates (or refreshes) the demo project in `dir`: maps, database, sheets,
// pictures and sound effects, but not the music (see MakeDemoMusic).
// Returns false with a reason in `error` when a file cannot be written.
bool MakeDemoProject(const std::string& dir, std::string& error);
// Synthesizes the two pieces of music, "music/titlescreen.mp3" (the title
// music) and "music/village.mp3", and encodes them with "lame". Without
// lame the project stays without music: `note` says so and the result is
// still true. False (with `error`) only when a file cannot be written.
bool MakeDemoMusic(const std::string& dir, std::string& note, std::string& error);
// The names of the demo's music, sound effects and pictures.
extern const char* const kDemoMusic[2];
extern const char* const kDemoSounds[4];
// The bytes of a small valid "gameicon.ico" (tests write it into projects).
std::vector<uint8_t> MakeIcon();

}  // namespace rw
