// A script box: the text as typed (Verdana, black on white, no wrap, the tab
// key inserts a tab), its "Sor: L : Oszlop C" label, and below it the list
// of what the script checker finds in the text, refreshed as the author
// types. Checking never changes the text. A double click on a finding puts
// the caret on its line and column.
//
// The owner lays the three widgets out and names them (the box's name is
// the program's control name: `script`, `eventsetup`, `itemscript`; the
// label and the list follow it: `lineinfo`, `scriptFindings`).
#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "script/Checker.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QWidget;

namespace rw {

class ScriptBox : public QObject {
    Q_OBJECT
public:
    // `context` gives what the checker compares with at the time of each
    // check (the database, the map's events, the project's files).
    ScriptBox(QWidget* parent, const QString& boxName, const QString& labelName, const QString& findingsName,
              std::function<ScriptContext()> context);

    QPlainTextEdit* edit() const { return edit_; }
    QLabel* lineInfo() const { return lineInfo_; }
    QListWidget* findings() const { return findings_; }

    std::string text() const;
    // Shows `cp1250` (the caret at the start) and checks it.
    void setText(const std::string& cp1250);
    // Checks the text again (the project or the database changed).
    void Recheck();
    const std::vector<ScriptFinding>& lastFindings() const { return last_; }

signals:
    void edited();   // the author changed the text

private:
    void ShowCaret();
    void GoTo(int row);

    QPlainTextEdit* edit_;
    QLabel* lineInfo_;
    QListWidget* findings_;
    std::function<ScriptContext()> context_;
    std::vector<ScriptFinding> last_;
    bool filling_ = false;
};

// "Sor: L : Oszlop C" for a caret on 0-based `line` and `column`.
QString LineInfoText(int line, int column);

}  // namespace rw
