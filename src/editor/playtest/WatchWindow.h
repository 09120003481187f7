// The watch window of a play test ("Tteszt"): whether a test runs, the
// switches and variables the author picks with the values the test last
// sent, and the events of the test's map; clicking an event there selects
// it in the editor (the cursor moves to its cell when the test plays the
// editor's map).
#pragma once
#include <QWidget>
#include <set>
#include <utility>

#include "root/WatchFeed.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace rw {

class EditorSession;

class WatchWindow : public QWidget {
    Q_OBJECT
public:
    WatchWindow(EditorSession& s, QWidget* parent);
    void SetRunning(bool running, const QString& what);
    // The newest snapshot the test sent.
    void Show(const WatchSnapshot& snap);
    // Adds "s N" / "v N" (also "switch N", "var N") to the list; false
    // when the text names neither.
    bool AddWatch(const QString& text);

private:
    void Fill();
    void EventClicked(int row);

    EditorSession& s_;
    QLabel* state_ = nullptr;
    QLineEdit* add_ = nullptr;
    QListWidget* list_ = nullptr;
    QListWidget* events_ = nullptr;
    std::set<std::pair<bool, int>> watched_;   // (variable, number)
    WatchSnapshot last_;
};

}  // namespace rw
