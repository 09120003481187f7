// The input lines of an editor script: "FRAME KEY down|up|tap" and
// "FRAME VERB ARGS...", in the order of their frames; blank lines and '#'
// lines are skipped.
#pragma once
#include <string>
#include <vector>

namespace rw {

struct EditorLine {
    long frame = 0;
    int lineNo = 0;
    std::string verb;                 // a key name, or click, press, type, ...
    std::vector<std::string> args;    // words; the last may be the rest of the line
    std::string text;                 // the raw line
};

// False with the line number in `error` for a malformed line or a line
// whose frame comes before the line above it.
bool ParseEditorInput(const std::string& text, std::vector<EditorLine>& out, std::string& error);
// False with the line number in `error` when a line's frame is not run
// (frames run 0 .. frames - 1).
bool CheckLineFrames(const std::vector<EditorLine>& lines, long frames, std::string& error);
// A text as an error message shows it: a long one cut, with its length.
std::string Shown(const std::string& text);

}  // namespace rw
