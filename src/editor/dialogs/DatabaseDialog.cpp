/*
 * Two widgets: a clickable square picture, and a base dialog for editing the database.
 * ClickPicture shows a content file scaled to a fixed square, or black when there is none, and
 * runs its callback on a left-button release. DatabaseDialog sends undo and redo to the database's
 * stack, from its own shortcuts and from watched boxes, and uses lastField_ to group consecutive
 * pushes. A showEvent registers it as a listener, makes the database stack active and refills it.
 * Hiding it restores the map stack once no database dialog shows, and done saves.
 */
#include "editor/dialogs/DatabaseDialog.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QUndoGroup>
#include <QUndoStack>

#include "common/Text.h"
#include "edit/DatabaseDocument.h"
#include "editor/main/Ask.h"
#include "editor/main/EditorSession.h"

namespace rw {

// ---- ClickPicture ----------------------------------------------------------------------------

ClickPicture::ClickPicture(QWidget* parent, int size, std::function<void()> onClick)
    : QLabel(parent), onClick_(std::move(onClick)) {
    setCursor(Qt::PointingHandCursor);
    setScaledContents(true);
    setFixedSize(size, size);
}

void ClickPicture::ShowFile(EditorSession& s, const std::string& folder, const std::string& name) {
    QPixmap pm;
    const QString path = name.empty() ? QString() : s.contentFile(folder, name);
    // An empty name or a file that fails to load gives a black square the size of the widget.
    if (path.isEmpty() || !pm.load(path)) {
        pm = QPixmap(size());
        pm.fill(Qt::black);
    }
    setPixmap(pm);
    setToolTip(name.empty() ? QStringLiteral("(nincs kép)") : QString::fromStdString(Cp1250ToUtf8(name)));
}

void ClickPicture::mouseReleaseEvent(QMouseEvent* e) {
    // Only a release inside the picture counts, so a press dragged off it does nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick_) onClick_();
}

// ---- DatabaseDialog --------------------------------------------------------------------------

DatabaseDialog::DatabaseDialog(EditorSession& s, QWidget* parent) : QDialog(parent), s_(s) {
    // Ctrl+Z and Ctrl+Y act on the database while the dialog has the focus
    // (the text boxes hand their own undo keys over, see eventFilter).
    auto* undo = new QAction(this);
    undo->setShortcut(QKeySequence::Undo);
    connect(undo, &QAction::triggered, this, [this] {
        // Undo first closes the merge, so typing after an undo starts a new step.
        BreakMerge();
        if (s_.started()) s_.undoGroup()->undo();
    });
    auto* redo = new QAction(this);
    redo->setShortcuts({QKeySequence::Redo, QKeySequence(QStringLiteral("Ctrl+Y"))});
    connect(redo, &QAction::triggered, this, [this] {
        if (s_.started()) s_.undoGroup()->redo();
    });
    addAction(undo);
    addAction(redo);
    // Play mode holds the game's state, never saved: the dialog goes without saving.
    connect(&s_, &EditorSession::modeChanged, this, [this](bool editor) {
        // hide() does not go through done, so leaving for play mode never saves.
        if (!editor) hide();
    });
}

DatabaseDialog::~DatabaseDialog() {
    if (listening_ && s_.started()) s_.database().removeListener(this);
}

void DatabaseDialog::Open() {
    if (!s_.started()) return;
    // showEvent does not run again for a dialog already shown, so it is refilled here.
    if (isVisible()) Fill();
    show();
    raise();
    activateWindow();
}

void DatabaseDialog::showEvent(QShowEvent* e) {
    if (s_.started()) {
        // The listener is added once per showing; hideEvent clears listening_.
        if (!listening_) s_.database().addListener(this);
        listening_ = true;
        s_.undoGroup()->setActiveStack(s_.databaseStack());
        BreakMerge();
        Fill();
    }
    QDialog::showEvent(e);
}

void DatabaseDialog::hideEvent(QHideEvent* e) {
    if (listening_ && s_.started()) {
        s_.database().removeListener(this);
        BreakMerge();
        // The map's stack is active again once no database dialog shows.
        bool other = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible() && qobject_cast<DatabaseDialog*>(w)) other = true;
        // The stack is switched only if the database's is still the active one, so a stack another
        // window has made active is left alone.
        if (!other && s_.editorMode() && s_.undoGroup()->activeStack() == s_.databaseStack())
            s_.undoGroup()->setActiveStack(s_.mapStack());
    }
    listening_ = false;
    QDialog::hideEvent(e);
}

void DatabaseDialog::done(int r) {
    // The visibility is read before done hides the dialog, so a done on a hidden dialog does not
    // save again.
    const bool wasVisible = isVisible();
    QDialog::done(r);
    if (wasVisible) Save();
}

void DatabaseDialog::Save() {
    // Play mode saves nothing.
    if (!s_.started() || !s_.editorMode()) return;
    QString why;
    if (s_.SaveDatabase(why)) {
        emit s_.status(QStringLiteral("Az adatbázis (gamedata.vx3) elmentve."));
        return;
    }
    // Cancelled when asked about a file changed on disk: nothing to tell.
    if (why.isEmpty()) return;
    s_.ask().Inform(windowTitle(), why + QStringLiteral("\nA változtatások megmaradtak; a következő mentés kiírja őket."));
}

void DatabaseDialog::BreakMerge() {
    // With lastField_ at -1, the next Push starts a new step whatever its field.
    lastField_ = -1;
    if (s_.started()) s_.database().stack().breakMerge();
}

bool DatabaseDialog::Push(std::unique_ptr<EditCommand> cmd, int field) {
    if (!s_.started()) return false;
    // Pushes for field 3 after field 3 can merge; a push for field 4 closes that step first.
    if (field != lastField_) BreakMerge();
    lastField_ = field;
    pushing_ = true;
    const bool ok = s_.database().push(std::move(cmd));
    pushing_ = false;
    // A refused command is reported with the stack's last error.
    if (!ok) s_.ask().Inform(windowTitle(), QString::fromStdString(Cp1250ToUtf8(s_.database().stack().lastError())));
    return ok;
}

// Each box needs this call so that losing the focus ends the merge and its undo keys reach the
// database.
void DatabaseDialog::WatchBox(QWidget* box) { box->installEventFilter(this); }

bool DatabaseDialog::eventFilter(QObject* watched, QEvent* e) {
    // Losing the focus closes the merge, but the event is still passed on.
    if (e->type() == QEvent::FocusOut) BreakMerge();
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool undo = k->matches(QKeySequence::Undo);
        const bool redo = k->matches(QKeySequence::Redo) ||
                          (k->key() == Qt::Key_Y && k->modifiers() == Qt::ControlModifier);
        if (undo || redo) {
            // The box takes the keys (so that no shortcut sees them) and
            // hands them to the database's undo stack, not its own.
            e->accept();
            // ShortcutOverride is only accepted, so no shortcut fires and the box gets the
            // KeyPress; the undo or redo runs once, on the KeyPress.
            if (e->type() == QEvent::KeyPress && s_.started()) {
                BreakMerge();
                if (undo) s_.undoGroup()->undo();
                else s_.undoGroup()->redo();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace rw

#include "moc_DatabaseDialog.cpp"
