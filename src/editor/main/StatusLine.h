// The status bar of the main window: what the overlay shows, readable over
// any block (the open map, the cursor cell, the facing, shape, side, sheet,
// selection and whether the map is saved) in `statusInfo`, and the last
// note of the editor (why a click did nothing) in `statusHint`.
#pragma once
#include <QObject>

class QLabel;
class QMainWindow;

namespace rw {

class EditorSession;

class StatusLine : public QObject {
    Q_OBJECT
public:
    StatusLine(EditorSession& s, QMainWindow* window);

private:
    void Refresh();

    EditorSession& s_;
    QLabel* info_;
    QLabel* hint_;
};

}  // namespace rw
