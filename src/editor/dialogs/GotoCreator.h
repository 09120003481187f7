// The goto builder (TGotoCreator, "GotoCreator"): a memo and "Add", which
// appends the cursor cell as a goto move («goto(x,y,z), », z the level) for
// the author to copy into a move route by hand. It stays on top; the main
// window's "gom" button shows it. The memo is the author's scratch text:
// nothing stores it.
#pragma once
#include <QDialog>

class QPlainTextEdit;

namespace rw {

class EditorSession;

class GotoCreator : public QDialog {
    Q_OBJECT
public:
    GotoCreator(EditorSession& s, QWidget* parent);

    // The move that "Add" appends for the cursor cell (level z, x, y).
    static QString GotoText(int z, int x, int y);

private:
    void Add();

    EditorSession& s_;
    QPlainTextEdit* memo_ = nullptr;
};

}  // namespace rw
