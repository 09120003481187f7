// The event copies list (Teventcopies, "eventcopies"): one line a copied
// event, its name, in the order the right clicks took them; the list lives as
// long as the program (the tool state holds the records). A double click on
// a line makes that copy what left clicks stamp in event mode, until a right
// click ends copying, on this map or another. Shown from the main window's
// menu "Nézet".
#pragma once
#include <QDialog>

class QListWidget;

namespace rw {

class EditorSession;

class EventCopies : public QDialog {
    Q_OBJECT
public:
    EventCopies(EditorSession& s, QWidget* parent);

private:
    // Adds the lines of copies taken since the last fill.
    void Fill();
    void Use(int row);

    EditorSession& s_;
    QListWidget* list_ = nullptr;
};

}  // namespace rw
