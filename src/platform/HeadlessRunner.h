// What the game's and the editor's headless runners share below the root: the
// input files of scripted keys, the renderer they draw through and the writing
// of the JSON state dump. Their command-line options live with the root
// (root/RunnerOptions.h).
#pragma once
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/Keys.h"

namespace rw {

struct KeyEvent {
    long frame = 0;
    Key key = Key::Enter;
    bool down = true;
};

struct Platform;

// Draws frames when a GL context exists (supplied by the front end): it
// hands its 3D device and canvas to the program, which draws through them.
class IHeadlessRenderer {
public:
    virtual ~IHeadlessRenderer() = default;
    virtual void Attach(Platform& p) = 0;
    // Writes the picture of the last frame.
    virtual bool SaveScreenshot(const std::string& path) = 0;
};

// Parses an input file: lines "FRAME KEY down|up|tap"; blank lines and lines
// starting with '#' are skipped.
bool ParseInputFile(const std::string& text, std::vector<KeyEvent>& out, std::string& error);
// Reads a runner input file; says on stderr when it cannot.
bool ReadInputText(const std::string& path, std::string& text);
// Reads and parses a runner input file with `parse` (ParseInputFile, the
// editor's line parser); says on stderr why when it cannot.
template <class Line>
bool ReadInputFile(const std::string& path, std::vector<Line>& out,
                   bool (*parse)(const std::string&, std::vector<Line>&, std::string&)) {
    std::string text, error;
    if (!ReadInputText(path, text)) return false;
    if (parse(text, out, error)) return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}
// Writes a state dump (a line of JSON) atomically; says on stderr when it cannot.
bool WriteStateDump(const std::string& path, const std::string& json);

}  // namespace rw
