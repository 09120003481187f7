// Running the system's tools (ldd, patchelf, tar, strip) for the packager:
// the program and its arguments are passed as a list, never through a shell.
#pragma once
#include <string>
#include <vector>

namespace rw {

// Runs `argv[0]`, looked up in PATH, with the rest as its arguments and
// waits for it. `output` (when given) gets what it wrote to its standard
// output and error. The exit status; -1 when it could not be started.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

// Whether `name` is a program found in PATH.
bool HasProgram(const std::string& name);

}  // namespace rw
