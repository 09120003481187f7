// What the hero editor, the item editor and the naming dialog share: they
// edit the game database in place while the author types, each change an
// undoable step of the database document; while one of them shows, the
// database's undo stack is the active one (Ctrl+Z in the dialog undoes its
// last step, also from a text box), and closing it saves the database.
#pragma once
#include <QDialog>
#include <QLabel>
#include <functional>
#include <memory>
#include <string>

#include "edit/DocumentListener.h"

namespace rw {

class EditorSession;
class EditCommand;

// A stretched picture with a hand cursor that answers a click.
class ClickPicture : public QLabel {
public:
    ClickPicture(QWidget* parent, int size, std::function<void()> onClick);
    // project folder + `folder` + name, or black when there is none or it
    // cannot be read; the hint names the file.
    void ShowFile(EditorSession& s, const std::string& folder, const std::string& name);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<void()> onClick_;
};

class DatabaseDialog : public QDialog, protected DocumentListener {
    Q_OBJECT
public:
    DatabaseDialog(EditorSession& s, QWidget* parent);
    ~DatabaseDialog() override;

    // Shows it (or brings it forward when it shows).
    void Open();
    // Closing (the close box, Escape) saves the database.
    void done(int r) override;

protected:
    // Fills the controls from the database; called whenever it shows.
    virtual void Fill() = 0;
    // Pushes one change of a record. Changes of the same `field` of the same
    // record merge into one step until another field is edited or the box
    // loses the focus. While it is applied, pushing() is true: a notice
    // then comes from the dialog's own edit, whose box already shows it.
    bool Push(std::unique_ptr<EditCommand> cmd, int field);
    bool pushing() const { return pushing_; }
    // A text box whose own undo keys undo the database instead, and whose
    // leaving ends the merging of its typing.
    void WatchBox(QWidget* box);
    EditorSession& s_;
    bool filling_ = false;   // the controls are being filled from the database

    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Save();
    void BreakMerge();

    bool listening_ = false;
    bool pushing_ = false;
    int lastField_ = -1;
};

}  // namespace rw
