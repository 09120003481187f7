/*
 * Writes the editor's share of the JSON state dump through a JsonWriter. DumpEditorState records
 * the tool state, the undo stack, the open map, the sky box, the window title and the questions
 * asked, then calls DumpWindows for every visible named top-level window. For each window,
 * DumpControls keys the child widgets by object name, or by caption for unnamed buttons and group
 * boxes, and DumpControl writes the fields that fit each widget's type. DumpActions then lists the
 * window's named actions. Each helper writes into an object or key its caller has already opened,
 * so every begin must be matched by its end.
 */
#include "editor/headless/EditorDump.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QUndoStack>
#include <functional>
#include <set>

#include "common/Bytes.h"
#include "common/Json.h"
#include "common/JsonRead.h"
#include "common/Text.h"
#include "edit/ToolState.h"
#include "editor/headless/WidgetScript.h"
#include "editor/main/EditorSession.h"
#include "editor/main/EditorWindow.h"
#include "editor/widgets/EditorWidgets.h"

namespace rw {

namespace {

// Writes the current row, the number of rows under the view's root, and a lines array of at most
// 30 shown texts. The model is walked depth first, so each child line follows its parent.
void DumpItems(JsonWriter& j, QAbstractItemView* v) {
    QAbstractItemModel* m = v->model();
    if (!m) return;
    // row() of an invalid current index is -1. count covers only the rows directly under the root,
    // not nested ones.
    j.field("index", v->currentIndex().row()).field("count", m->rowCount(v->rootIndex()));
    // The first 30 lines as they show, nodes of a tree indented.
    j.key("lines").beginArray();
    int n = 0;
    // std::function lets the lambda call itself. n is shared across all depths, so the 30-line
    // limit applies to the whole tree, not to each level.
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
        for (int r = 0; r < m->rowCount(parent) && n < 30; ++r) {
            QModelIndex i = m->index(r, 0, parent);
            // Each depth adds two spaces, so a grandchild's line starts with four. Only column 0
            // is read.
            j.value(std::string(size_t(2 * depth), ' ') + i.data().toString().toStdString());
            ++n;
            // The walk descends into every node that has children, whether or not the view shows
            // it expanded.
            if (m->hasChildren(i)) walk(i, depth + 1);
        }
    };
    walk(v->rootIndex(), 0);
    j.endArray();
}

void DumpControl(JsonWriter& j, QWidget* c) {
    j.beginObject();
    // Only the first matching cast applies, so the order of the branches decides which fields a
    // widget gets. The visible, enabled and hint fields below are written for every control.
    if (auto* b = qobject_cast<QAbstractButton*>(c)) {
        // Button text goes through Caption, the same form DumpControls uses to name unnamed
        // buttons.
        j.field("text", Caption(b->text()).toStdString());
        if (b->isCheckable()) j.field("checked", b->isChecked());
    } else if (auto* g = qobject_cast<RadioGroup*>(c)) {
        j.field("text", g->title().toStdString());
        j.field("index", g->itemIndex()).field("count", g->count());
    } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
        j.field("text", g->title().toStdString());
    } else if (auto* l = qobject_cast<QLabel*>(c)) {
        j.field("text", l->text().toStdString());
    } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
        j.field("text", e->text().toStdString());
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(c)) {
        j.field("text", e->toPlainText().toStdString());
    } else if (auto* e = qobject_cast<QTextEdit*>(c)) {
        j.field("text", e->toPlainText().toStdString());
    } else if (auto* s = qobject_cast<QAbstractSlider*>(c)) {
        j.field("value", s->value());
    } else if (auto* cb = qobject_cast<QComboBox*>(c)) {
        j.field("text", cb->currentText().toStdString());
        j.field("index", cb->currentIndex()).field("count", cb->count());
    } else if (auto* t = qobject_cast<QTabWidget*>(c)) {
        j.field("index", t->currentIndex()).field("count", t->count());
    } else if (auto* t = qobject_cast<QTabBar*>(c)) {
        j.field("text", t->tabText(t->currentIndex()).toStdString());
        j.field("index", t->currentIndex()).field("count", t->count());
    } else if (auto* v = qobject_cast<QAbstractItemView*>(c)) {
        DumpItems(j, v);
    }
    j.field("visible", c->isVisible()).field("enabled", c->isEnabled());
    // hint is written only when a tooltip is set.
    if (!c->toolTip().isEmpty()) j.field("hint", c->toolTip().toStdString());
    j.endObject();
}

void DumpControls(JsonWriter& j, QWidget* t) {
    j.key("controls").beginObject();
    // seen keeps only the first widget under each name. Later widgets with the same name or
    // caption are skipped, so the keys in the object stay unique.
    std::set<QString> seen;
    for (QWidget* c : t->findChildren<QWidget*>()) {
        QString n = c->objectName();
        if (n.isEmpty()) {
            // An unnamed button or group goes by its caption, as input lines
            // find it (not the items of a radio group).
            if (qobject_cast<RadioGroup*>(c->parentWidget())) continue;
            if (auto* b = qobject_cast<QAbstractButton*>(c)) n = Caption(b->text());
            else if (auto* g = qobject_cast<QGroupBox*>(c)) n = Caption(g->title()).trimmed();
        }
        if (qobject_cast<QMenu*>(c)) continue;   // the menus are read through their actions
        // Names starting with qt_, and the widgets named client and sheetBox, are never listed.
        if (n.isEmpty() || n.startsWith("qt_") || n == "client" || n == "sheetBox" || !seen.insert(n).second) continue;
        j.key(n.toStdString());
        DumpControl(j, c);
    }
    j.endObject();
}

void DumpActions(JsonWriter& j, QWidget* t) {
    j.key("actions").beginObject();
    std::set<QString> seen;
    for (QAction* a : t->findChildren<QAction*>()) {
        const QString n = a->objectName();
        // As with controls, empty names, qt_ names and repeated names are skipped.
        if (n.isEmpty() || n.startsWith("qt_") || !seen.insert(n).second) continue;
        j.key(n.toStdString()).beginObject();
        j.field("text", Caption(a->text()).toStdString()).field("enabled", a->isEnabled()).endObject();
    }
    j.endObject();
}

}  // namespace

void DumpWindows(JsonWriter& j) {
    j.beginArray();
    for (QWidget* t : QApplication::topLevelWidgets()) {
        // Hidden, unnamed and qt_-prefixed top-level widgets are skipped. The object name serves
        // as the window's class in the dump.
        if (!t->isVisible() || t->objectName().isEmpty() || t->objectName().startsWith("qt_")) continue;
        j.beginObject();
        j.field("class", t->objectName().toStdString());
        j.field("caption", t->windowTitle().toStdString());
        DumpControls(j, t);
        DumpActions(j, t);
        j.endObject();
    }
    j.endArray();
}

std::string DumpEditorState(EditorSession& session, const std::vector<std::string>& modals) {
    const ToolState& s = session.tools();
    JsonWriter j;
    j.beginObject();
    j.field("mode", session.editorMode() ? "editor" : "play");
    j.field("event_mode", s.eventMode);
    const CursorCell cur = s.cursor();
    // The cursor is written as [z, x, y].
    j.key("cursor").beginArray().value(cur.z).value(cur.x).value(cur.y).endArray();
    j.field("level_offset", session.levelOffset());
    j.field("facing", session.facing());
    j.field("shape", s.shape).field("side", s.side).field("sheet", s.sheet).field("picked", s.picked);
    // The selection is written as [x1, y1, x2, y2], each corner converted to int.
    j.key("selection").beginArray().value(int(s.sel.x1)).value(int(s.sel.y1)).value(int(s.sel.x2)).value(int(s.sel.y2)).endArray();
    ByteWriter bw;
    // The template is serialised with its own write and dumped as a hex string, so the dump shows
    // its exact bytes.
    s.tmpl.write(bw);
    j.field("template", HexBytes(bw.buffer().data(), bw.buffer().size()));
    // The three light values are written under the key track.
    j.key("track").beginArray().value(s.light[0]).value(s.light[1]).value(s.light[2]).endArray();
    // Only the number of event copies is dumped, not their contents.
    j.field("copied_event", s.copiedEvent).field("event_copies", int(s.eventCopies.size()));
    j.field("held_event", s.heldEvent).field("moving", s.moving);
    QUndoStack* u = session.mapStack();
    j.key("undo").beginObject();
    // index is the stack's current position among its steps; clean tells whether that position is
    // the one marked clean.
    j.field("steps", u->count()).field("index", u->index()).field("clean", u->isClean());
    j.field("undo_text", u->undoText().toStdString()).field("redo_text", u->redoText().toStdString());
    j.endObject();
    j.field("open_map", session.mapName().toStdString());
    j.key("sky_box").beginArray();
    // Sky box names are CP1250 bytes and are converted to UTF-8 for the JSON.
    for (const std::string& n : session.skyBox()) j.value(Cp1250ToUtf8(n));
    j.endArray();
    // The title is empty when the session has no window.
    j.field("title", session.window() ? session.window()->windowTitle().toStdString() : std::string());
    j.key("modals").beginArray();
    for (const auto& m : modals) j.value(m);
    j.endArray();
    j.key("windows");
    // windows is the last key, and DumpWindows writes its array directly as that key's value.
    DumpWindows(j);
    j.endObject();
    return j.str();
}

}  // namespace rw
