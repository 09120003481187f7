// The menus of the main window and the file actions: "Fájl" (open a map
// through the file dialog, the recent maps, save, quit), "Szerkesztés"
// (undo and redo of the active document, from the session's undo group) and
// "Nézet" (the event copies list) and "Súgó" (the keys, the move-route
// help, also on F1 in every window of the editor). Opening, the recent maps and saving are editor actions: play mode
// disables them.
#pragma once
#include <QObject>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;

namespace rw {

class EditorSession;
class EventCopies;
class MoveRouteHelp;

class FileMenus : public QObject {
    Q_OBJECT
public:
    FileMenus(EditorSession& s, QMainWindow* window);

private:
    void Open(const QString& path);
    void OpenWithDialog();
    void Save();
    void FillRecent();
    void ModeChanged(bool editor);
    void ShowKeys();
    void ShowWindow(QWidget* w);

    EditorSession& s_;
    QMainWindow* window_;
    QAction* open_ = nullptr;
    QAction* save_ = nullptr;
    QMenu* recent_ = nullptr;
    EventCopies* copies_ = nullptr;
    MoveRouteHelp* moveHelp_ = nullptr;
};

}  // namespace rw
