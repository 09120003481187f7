// The windows that several others show, and what the script boxes check
// against.
#include "edit/DatabaseDocument.h"
#include "edit/MapDocument.h"
#include "common/Text.h"
#include "editor/dialogs/AnimDialog.h"
#include "editor/dialogs/EventWindow.h"
#include "editor/main/EditorSession.h"
#include "editor/main/EditorWindow.h"
#include "script/Checker.h"
#include "world/World.h"

namespace rw {

AnimDialog& EditorSession::animDialog() {
    // Created on first request, parented to the main window and reused after that.
    if (!animDialog_) animDialog_ = new AnimDialog(*this, window_.get());
    return *animDialog_;
}

void EditorSession::eventWindowRequested(int index) {
    // One event window is shared and opened again on each requested index.
    if (!eventWindow_) eventWindow_ = new EventWindow(*this, window_.get());
    eventWindow_->OpenOn(index);
}

void EditorSession::toolRefused(const std::string& why) {
    // The tool's reason is Windows-1250 and is converted for the status line.
    emit status(QString::fromStdString(Cp1250ToUtf8(why)));
}

ScriptContext EditorSession::CheckContext(bool mapEvents) const {
    ScriptContext c;
    // Before the session has started the context is empty; map events are added only when
    // mapEvents is set.
    if (!started()) return c;
    c.db = &db_->db();
    if (mapEvents) c.events = EventRecords(map_->world().events);
    c.files = files_.get();
    return c;
}

}  // namespace rw
