// The menus of the main window and the file actions: "Fájl" (open a map
// through the file dialog, the recent maps, save, quit), "Szerkesztés"
// (undo and redo of the active document, from the session's undo group) and
// "Súgó". Opening, the recent maps and saving are editor actions: play mode
// disables them.
#pragma once
#include <QObject>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;

namespace rw {

class EditorSession;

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

    EditorSession& s_;
    QMainWindow* window_;
    QAction* open_ = nullptr;
    QAction* save_ = nullptr;
    QMenu* recent_ = nullptr;
};

}  // namespace rw
