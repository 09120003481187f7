/*
 * Builds the main window around the GL view. It places the view at 312, 48 with 640 x 480 inside a
 * 973 x 573 client area and creates the sheet picker, tool panel, view buttons, menus, play test
 * control and status line, each given the session. Mouse presses on the view reach
 * EditorSession::ViewMouse through ViewMouse. An application-wide filter hands keys aimed at any
 * widget of this window to HandleKey, which forwards them to the session. The title follows
 * mapOpened and dirtyChanged, and ApplyMode, SetFullScreen and SetSurfaceSize change the layout at
 * the session's request.
 */
#include "editor/main/EditorWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "editor/PlayWindow.h"
#include "editor/debugger/DebuggerWindow.h"
#include "editor/main/EditorSession.h"
#include "editor/main/FileMenus.h"
#include "editor/main/SheetPicker.h"
#include "editor/main/StatusLine.h"
#include "editor/main/ToolPanel.h"
#include "editor/main/ViewButtons.h"
#include "editor/playtest/PlayTestControl.h"

namespace rw {

// The mouse on the 3D view: each press and release reaches the tools once.
class EditorWindow::ViewMouse : public QObject {
public:
    // Parented to the view, so it goes with it; the filter sees only the view's events.
    ViewMouse(EditorSession& s, QWidget* view) : QObject(view), s_(s), view_(view) { view->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease: {
                const auto* m = static_cast<QMouseEvent*>(e);
                // Any button other than right and middle counts as left.
                const MouseButton b = m->button() == Qt::RightButton    ? MouseButton::Right
                                      : m->button() == Qt::MiddleButton ? MouseButton::Middle
                                                                        : MouseButton::Left;
                s_.ViewMouse(e->type() == QEvent::MouseButtonPress, b);
                break;
            }
            case QEvent::MouseMove:
            case QEvent::Enter:
                // The view takes the keyboard when the mouse is over it.
                if (!view_->hasFocus()) view_->setFocus();
                break;
            default:
                break;
        }
        // Always false, so the view still receives every event it filters.
        return false;
    }

private:
    EditorSession& s_;
    QWidget* view_;
};

EditorWindow::EditorWindow(EditorSession& session, QWidget* view) : s_(session), view_(view) {
    setObjectName(QStringLiteral("TForm1"));
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setMinimumSize(973, 573);
    client_->resize(973, 573);
    setCentralWidget(client_);
    view_->setParent(client_);
    view_->setObjectName(QStringLiteral("DXDraw1"));
    // Same origin as SetSurfaceSize uses while in editor mode.
    view_->setGeometry(312, 48, 640, 480);
    view_->setFocusPolicy(Qt::StrongFocus);
    view_->setMouseTracking(true);
    new ViewMouse(s_, view_);
    picker_ = new SheetPicker(s_, client_, view_);
    tools_ = new ToolPanel(s_, client_, view_);
    buttons_ = new ViewButtons(s_, client_);
    menus_ = new FileMenus(s_, this);
    new PlayTestControl(s_, this);   // "Tesztjáték" (F5, Shift+F5) in the file menu
    status_ = new StatusLine(s_, this);
    connect(&s_, &EditorSession::mapOpened, this, &EditorWindow::RefreshTitle);
    connect(&s_, &EditorSession::dirtyChanged, this, &EditorWindow::RefreshTitle);
    RefreshTitle();
    // The main window sees the keys before its controls, wherever the focus is.
    qApp->installEventFilter(this);
}

// The application filter installed in the constructor must be removed before the window goes, or
// qApp would keep calling into a destroyed object.
EditorWindow::~EditorWindow() { qApp->removeEventFilter(this); }

void EditorWindow::RefreshTitle() {
    QString t = s_.gameTitle();
    const QString map = s_.mapName();
    // Example: "maps/a.map" with unsaved changes gives "maps/a.map* - " followed by the game
    // title.
    if (!map.isEmpty()) t = map + (s_.mapDirty() ? QStringLiteral("*") : QString()) + QStringLiteral(" - ") + t;
    setWindowTitle(t);
}

void EditorWindow::closeEvent(QCloseEvent* e) {
    // A cancelled question keeps the window open; only an accepted close hides the debugger and
    // emits closed.
    if (!s_.MayLeaveMap(QStringLiteral("Kilépés"))) {
        e->ignore();
        return;
    }
    if (debugger_) debugger_->hide();
    e->accept();
    emit closed();
}

bool EditorWindow::HandleKey(QKeyEvent* k) {
    const bool down = k->type() == QEvent::KeyPress;
    if (down && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::AltModifier)) {
        // Alt+Enter is always consumed, but auto-repeat toggles nothing, so holding it toggles
        // once.
        if (!k->isAutoRepeat()) s_.ToggleFullScreen();
        return true;
    }
    // F9 is the debugger's key only in play mode; in editor mode it falls through to the session
    // like other keys.
    if (k->key() == Qt::Key_F9 && !s_.editorMode()) {
        // The debugger of the play mode.
        if (down && !k->isAutoRepeat()) {
            // Made on the first F9 press, a child of this window; later presses toggle its
            // visibility.
            if (!debugger_) debugger_ = new DebuggerWindow(s_.debugger(), this);
            debugger_->setVisible(!debugger_->isVisible());
        }
        return true;
    }
    // Ctrl and Alt combinations are left for the menu shortcuts.
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;   // menu shortcuts
    auto lk = LogicalKey(k->key(), k->modifiers());
    if (!lk) return false;
    // Auto-repeated keys are consumed but not forwarded, so the session sees one down and one up
    // per press.
    if (!k->isAutoRepeat()) {
        if (down) s_.KeyDown(*lk);
        else s_.KeyUp(*lk);
    }
    return true;
}

bool EditorWindow::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        auto* w = qobject_cast<QWidget*>(o);
        // Only widgets whose top-level window is this one; dialogs keep their own keys.
        if (w && w->window() == this && HandleKey(static_cast<QKeyEvent*>(e))) return true;
    }
    return QMainWindow::eventFilter(o, e);
}

// ---- IWindow --------------------------------------------------------------------

void EditorWindow::ApplyMode(bool editor) {
    // Leaving editor mode: the view fills an 800 x 600 client area in front
    // of everything else and the editor's buttons, its radio groups and
    // "maker" are disabled for good.
    if (editor) return;
    // The callback may be unset, so it is checked; it hears of the 800 x 600 size before the
    // widgets move.
    if (onSurfaceSize) onSurfaceSize(800, 600);
    static const char* const kDisabled[] = {"Button1", "Button10", "Button11", "Button2", "Button4", "Button5",
                                            "Button9", "FloodButton", "forg_d", "forg_f", "forg_l", "forg_r",
                                            "CheckBox1", "alakzat", "kockaoldal"};
    for (const char* name : kDisabled)
        if (QWidget* w = client_->findChild<QWidget*>(QString::fromLatin1(name))) w->setEnabled(false);
    client_->setFixedSize(800, 600);
    view_->setGeometry(0, 0, 800, 600);
    view_->raise();
}

void EditorWindow::SetFullScreen(bool on) {
    if (on) showFullScreen();
    else showNormal();
    view_->setFocus();
}

void EditorWindow::SetSurfaceSize(int width, int height) {
    if (onSurfaceSize) onSurfaceSize(width, height);
    if (s_.editorMode()) {
        view_->setGeometry(312, 48, width, height);
        // The buttons sit 8 pixels below the view: a 480-high view puts them at y 536.
        buttons_->FollowView(48 + height + 8);
    }
}

void EditorWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // The view grows with the window (FormResize).
    if (client_) s_.ResizeView(client_->width(), client_->height());
}

}  // namespace rw

#include "moc_EditorWindow.cpp"
