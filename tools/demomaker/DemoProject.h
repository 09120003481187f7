// Writes the demo project folder with the program's own writers.
#pragma once
#include <string>

namespace rw {

// Creates (or refreshes) the demo project in `dir`. Returns false with a
// reason in `error` when a file cannot be written.
bool MakeDemoProject(const std::string& dir, std::string& error);

}  // namespace rw
