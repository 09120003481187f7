// The editor driven headless: the real editor window and widgets (under
// xvfb-run or Qt's offscreen platform), drawn with an offscreen GL context
// when one can be made, fed by input lines that name widgets as
// "Window.control" and sent with Qt's test functions.
#pragma once
#include <QModelIndex>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/EditorWindow.h"
#include "platform/HeadlessRunner.h"
#include "root/RunnerOptions.h"

class QAbstractItemView;
class QWidget;

namespace rw {

class JsonWriter;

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

// The script's answers to the windows' questions: the next queued answer
// ("OK", "Cancel", "Yes", "No" or a text such as a file name); a question
// with no answer waiting is cancelled. Every question is recorded.
class ScriptedAsk : public IAsk {
public:
    std::deque<std::string> answers;
    std::vector<std::string> modals;   // "title: text -> answer"

    Answer Question(const QString& title, const QString& text) override;
    QString OpenFile(const QString& title, const QString& folder, const QString& filter) override;
    void Inform(const QString& title, const QString& text) override;

private:
    std::string Take(const QString& title, const QString& text);
};

// Runs input lines on the showing windows: a control is "Window.control",
// the window's objectName and the control's objectName (or, unnamed, its
// caption). Mouse and keyboard go through QTest. `main` (may be null: then
// key, undo, redo and save lines are errors) is the editor's main window.
class WidgetScript {
public:
    WidgetScript(EditorWindow* main, ScriptedAsk& ask) : w_(main), ask_(ask) {}
    // Runs one line; false with a message in `error` (an unknown widget or
    // item, a malformed argument).
    bool Run(const EditorLine& l, std::string& error);
    // Releases the keys tapped the frame before `frame`.
    void ReleaseKeys(long frame);
    std::vector<std::pair<long, Key>> pendingUps;   // key taps release a frame later

private:
    QWidget* Window(const std::string& name) const;
    QWidget* Find(const std::string& name, std::string& error) const;
    static std::optional<Qt::MouseButton> Button(const std::string& s) {
        if (s == "left") return Qt::LeftButton;
        if (s == "right") return Qt::RightButton;
        if (s == "middle") return Qt::MiddleButton;
        return std::nullopt;
    }
    bool Select(QWidget* w, const std::string& what, std::string& error);
    QModelIndex FindItem(QAbstractItemView* v, const QString& path) const;

    EditorWindow* w_;
    ScriptedAsk& ask_;
    Qt::MouseButtons held_;
};

// Runs `frames` frames as steps of a Qt event loop: at each frame its input
// lines through `script`, then `runFrame`. A modal dialog that a line opens
// keeps the frames and lines running (they close it); one still showing at
// the end is closed unanswered. `stop` ends the run early. Returns the status
// (0, or 2 after a line that failed, with the message on stderr) and the
// number of frames run.
struct FrameLoopResult {
    int status = 0;
    long frames = 0;
};
FrameLoopResult RunScriptFrames(WidgetScript& script, const std::vector<EditorLine>& lines, long frames,
                                const std::function<void(long)>& runFrame, const std::function<bool()>& stop = {});

// Every showing top-level window with a name: its class (objectName),
// caption and controls with the fields that apply to each.
void DumpWindows(JsonWriter& j);

// Runs the editor headless (needs a QApplication). Returns the exit status:
// 0 normal, 1 start-up failed, 2 bad options or an input line that names an
// unknown widget or item.
int RunEditorHeadless(const HeadlessOptions& o);

// The "editor" object of the state dump.
std::string DumpEditorState(EditorWindow& w, const std::vector<std::string>& modals);

}  // namespace rw
