// Runs input lines on the showing windows: a control is "Window.control",
// the window's objectName and the control's objectName (or, unnamed, its
// caption). Mouse and keyboard go through QTest. Each kind of line has its
// handler in one table.
//
// Lines (FRAME first): KEY down|up|tap (the logical keys of the main window),
// click NAME [X Y] [left|right|middle] [shift|ctrl|alt], press|release NAME X Y
// BUTTON, move NAME X Y, dblclick NAME ITEM, type NAME [TEXT], select NAME
// ITEM, addselect NAME ITEM (a Ctrl+click on an item: several selected),
// check NAME on|off, slide NAME VALUE, focus NAME, menu WINDOW[.control]
// ITEM, answer TEXT, drop NAME ITEM TARGET (a selected ITEM drags the whole
// selection; a drop the view refuses while dragging does nothing), close WINDOW, undo, redo, save,
// shortcut WINDOW KEYS (e.g. Ctrl+S), keyin NAME KEY down|up (a key sent to
// that control as the window system would).
#pragma once
#include <QModelIndex>
#include <QString>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "editor/headless/InputParser.h"
#include "editor/headless/ScriptedAsk.h"
#include "platform/Keys.h"

class QAbstractItemView;
class QWidget;

namespace rw {

class EditorSession;

class WidgetScript {
public:
    // `session` may be null: key, undo, redo and save lines are errors then.
    WidgetScript(EditorSession* session, ScriptedAsk& ask) : s_(session), ask_(ask) {}
    // Runs one line; false with a message in `error` (an unknown widget or
    // item, a malformed argument, a position outside the control).
    bool Run(const EditorLine& l, std::string& error);
    // Releases the keys tapped the frame before `frame`.
    void ReleaseKeys(long frame);
    std::vector<std::pair<long, Key>> pendingUps;   // key taps release a frame later

private:
    using Handler = bool (WidgetScript::*)(const EditorLine&, std::string&);
    static const std::map<std::string, Handler>& Handlers();

    QWidget* Window(const std::string& name) const;
    QWidget* Find(const std::string& name, std::string& error) const;
    QModelIndex FindItem(QAbstractItemView* v, const QString& path) const;
    bool NeedSession(const EditorLine& l, std::string& error) const;

    // session and window lines (WidgetScript.cpp)
    bool KeyLine(const EditorLine& l, std::string& error);
    bool Answer(const EditorLine& l, std::string& error);
    bool Undo(const EditorLine& l, std::string& error);
    bool Redo(const EditorLine& l, std::string& error);
    bool Save(const EditorLine& l, std::string& error);
    bool Close(const EditorLine& l, std::string& error);
    bool Menu(const EditorLine& l, std::string& error);
    bool Shortcut(const EditorLine& l, std::string& error);
    // mouse and keys on a control (WidgetMouse.cpp)
    bool Click(const EditorLine& l, std::string& error);
    bool PressRelease(const EditorLine& l, std::string& error);
    bool Move(const EditorLine& l, std::string& error);
    bool KeyIn(const EditorLine& l, std::string& error);
    // values of controls (WidgetValues.cpp)
    bool Type(const EditorLine& l, std::string& error);
    bool Select(const EditorLine& l, std::string& error);
    bool AddSelect(const EditorLine& l, std::string& error);
    bool Check(const EditorLine& l, std::string& error);
    bool Slide(const EditorLine& l, std::string& error);
    bool Focus(const EditorLine& l, std::string& error);
    bool DblClick(const EditorLine& l, std::string& error);
    bool Drop(const EditorLine& l, std::string& error);

    EditorSession* s_;
    ScriptedAsk& ask_;
    Qt::MouseButtons held_;
};

// Where a click hits a control: the box of a check box or radio button (its
// middle may lie past its text), the middle of anything else.
QPoint ButtonSpot(QWidget* w);
// A caption without its accelerator marks.
QString Caption(QString s);

}  // namespace rw
