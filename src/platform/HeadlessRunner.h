// The headless runner's options, its input files of scripted keys and the
// writing of its JSON state dump; the game's and the editor's runners share them.
#pragma once
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/Keys.h"

namespace rw {


struct HeadlessOptions {
    std::string project;
    bool editor = false;            // first parameter "run_wright3d"
    long frames = 1;
    int tick = 17;
    bool seedSet = false;
    unsigned seed = 0;
    bool skipIntro = false;
    std::string inputFile;
    std::vector<std::pair<long, std::string>> screenshots;
    std::string dumpFile;
    std::string openMap;            // editor: "maps/..." to open at start
    std::vector<std::pair<long, std::string>> windowShots;   // editor: the whole window
};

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

// The program's options as `--help` lists them (every option the parser
// below accepts).
const char* RunnerUsage();
// Parses the runner's options (after the program name). Returns false with a
// message in `error` for an unknown or malformed option.
bool ParseHeadlessOptions(const std::vector<std::string>& args, HeadlessOptions& o, std::string& error);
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
