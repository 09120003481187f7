// The command-line options of the program and its headless runners (the
// game's and the editor's): what they hold, how they are parsed and the
// usage text that lists them.
#pragma once
#include <string>
#include <utility>
#include <vector>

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

// The program's options as `--help` lists them (every option the parser
// below accepts).
const char* RunnerUsage();
// Parses the runner's options (after the program name). Returns false with a
// message in `error` for an unknown or malformed option.
bool ParseHeadlessOptions(const std::vector<std::string>& args, HeadlessOptions& o, std::string& error);

}  // namespace rw
