/*
 * Turns scripted key lines into key events, and reads and writes the runner's files, reporting
 * failures on stderr.
 */
#include "platform/HeadlessRunner.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/Bytes.h"
#include "common/Numbers.h"

namespace rw {

bool ParseInputFile(const std::string& text, std::vector<KeyEvent>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::string f, k, what;
        // A line with no first word, or whose first word starts with '#', is skipped; lineNo still
        // counts it, so errors name the file's own line.
        if (!(ls >> f) || f[0] == '#') continue;
        ls >> k >> what;
        auto frame = ReadInt(f);
        auto key = KeyFromName(k);
        // Words after the third are ignored. On an error, events from earlier lines stay in out.
        if (!frame || *frame < 0 || !key || (what != "down" && what != "up" && what != "tap")) {
            error = "input line " + std::to_string(lineNo) + ": expected 'FRAME KEY down|up|tap': " + line;
            return false;
        }
        // A tap becomes two events: "10 Enter tap" gives Enter down at frame 10 and up at frame
        // 11.
        if (what == "tap") {
            out.push_back({*frame, *key, true});
            out.push_back({*frame + 1L, *key, false});
        } else {
            out.push_back({*frame, *key, what == "down"});
        }
    }
    return true;
}

bool ReadInputText(const std::string& path, std::string& text) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) {
        std::fprintf(stderr, "cannot read input file %s\n", path.c_str());
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

bool WriteStateDump(const std::string& path, const std::string& json) {
    std::vector<uint8_t> bytes(json.begin(), json.end());
    bytes.push_back('\n');
    std::string err;
    if (!WriteFileAtomic(path, bytes, &err)) {
        std::fprintf(stderr, "cannot write state dump: %s\n", err.c_str());
        return false;
    }
    return true;
}

}  // namespace rw
