// The editor driven headless: the real editor window and widgets (under
// xvfb-run or Qt's offscreen platform), drawn with an offscreen GL context
// when one can be made, fed by input lines that name widgets as
// "Window.control" and sent with Qt's test functions.
#pragma once
#include <string>
#include <vector>

#include "platform/HeadlessRunner.h"

namespace rw {

class EditorWindow;

// One input line of an editor script.
struct EditorLine {
    long frame = 0;
    int lineNo = 0;
    std::string verb;                 // a key name, or click, press, type, ...
    std::vector<std::string> args;    // words; the last may be the rest of the line
    std::string text;                 // the raw line
};

// Parses an editor script. Lines: "FRAME KEY down|up|tap" and
// "FRAME VERB ARGS..."; blank lines and '#' lines are skipped. False with
// the line number in `error` for a malformed line.
bool ParseEditorInput(const std::string& text, std::vector<EditorLine>& out, std::string& error);

// Runs the editor headless (needs a QApplication). Returns the exit status:
// 0 normal, 1 start-up failed, 2 bad options or an input line that names an
// unknown widget or item.
int RunEditorHeadless(const HeadlessOptions& o);

// The "editor" object of the state dump.
std::string DumpEditorState(EditorWindow& w, const std::vector<std::string>& modals);

}  // namespace rw
