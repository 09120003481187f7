// The sheet picker of the main window: the shown tile sheet unscaled in a
// scroll box (ScrollBox1, ChipsetImg), the mouse layer over it (onclicker)
// and the two selection markers (seltop, selbottom). A click picks a tile
// for the current side; a right click picks it and moves on to the next
// side; Shift with the left button dresses every side with it.
#pragma once
#include <QObject>
#include <QString>

class QLabel;
class QScrollArea;
class QWidget;

namespace rw {

class EditorSession;
class MouseLayer;

class SheetPicker : public QObject {
    Q_OBJECT
public:
    SheetPicker(EditorSession& s, QWidget* client, QWidget* view);

private:
    void Reload();
    void Markers();

    EditorSession& s_;
    QScrollArea* scroll_;
    QWidget* box_;
    QLabel* image_;
    MouseLayer* layer_;
    QLabel* seltop_;
    QLabel* selbottom_;
    QString shown_;
};

}  // namespace rw
