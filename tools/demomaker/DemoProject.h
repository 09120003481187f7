// Writes the demo project folder with the program's own writers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rw {

// Creates (or refreshes) the demo project in `dir`. Returns false with a
// reason in `error` when a file cannot be written.
bool MakeDemoProject(const std::string& dir, std::string& error);
// The bytes of a small valid "gameicon.ico" (tests write it into projects).
std::vector<uint8_t> MakeIcon();

}  // namespace rw
