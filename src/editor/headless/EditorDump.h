// The editor's part of the state dump: the tool state, the undo steps of
// the map, the open map and title, the questions asked, and every showing
// window's controls and named actions.
#pragma once
#include <string>
#include <vector>

namespace rw {

class EditorSession;
class JsonWriter;

// Every showing top-level window with a name: its class (objectName),
// caption, controls with the fields that apply to each, and its named
// actions (menu items) with their enabled state.
void DumpWindows(JsonWriter& j);

// The "editor" object of the state dump.
std::string DumpEditorState(EditorSession& s, const std::vector<std::string>& modals);

}  // namespace rw
