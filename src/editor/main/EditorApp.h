// The editor on the desktop: the editor window with a GL view as DXDraw1,
// the 17 ms frame timer and message boxes.
#pragma once
#include <string>

namespace rw {

class IAudio;

// Opens the editor on `project` (and the map `openMap`, "maps/...", when
// given) and runs until its window closes; returns the exit status. Needs a
// QApplication.
int RunEditorWindow(const std::string& project, IAudio* audio, const std::string& openMap = "");

}  // namespace rw
