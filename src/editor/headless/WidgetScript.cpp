/*
 * Runs one script line at a time. Run looks the line's verb up as a logical key first, then in the
 * handler table. Controls are resolved by Find, which uses the showing top-level windows, their
 * children's objectNames and, as a fallback, button and group captions. FindItem resolves paths in
 * item views. State persists across lines: taps wait in pendingUps until ReleaseKeys is called
 * with the following frame, held_ keeps the mouse buttons pressed by earlier lines, and answers
 * are queued on ask_ for later questions.
 */
#include "editor/headless/WidgetScript.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QUndoGroup>
#include <functional>

#include "editor/main/EditorSession.h"

namespace rw {

// Every '&' is removed, so "&Open" compares equal to "Open".
QString Caption(QString s) { return s.remove('&'); }

// initFrom copies the widget's rect, state and direction into the option, so the style places the
// indicator where it paints it.
QPoint ButtonSpot(QWidget* w) {
    QStyleOptionButton opt;
    opt.initFrom(w);
    if (qobject_cast<QCheckBox*>(w)) return w->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, w).center();
    if (qobject_cast<QRadioButton*>(w))
        return w->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, w).center();
    return w->rect().center();
}

// A function-local static, built on the first call. Press and release share one handler, which
// tells them apart by the verb.
const std::map<std::string, WidgetScript::Handler>& WidgetScript::Handlers() {
    static const std::map<std::string, Handler> table = {
        {"answer", &WidgetScript::Answer},     {"undo", &WidgetScript::Undo},
        {"redo", &WidgetScript::Redo},         {"save", &WidgetScript::Save},
        {"close", &WidgetScript::Close},       {"menu", &WidgetScript::Menu},
        {"shortcut", &WidgetScript::Shortcut}, {"click", &WidgetScript::Click},
        {"press", &WidgetScript::PressRelease}, {"release", &WidgetScript::PressRelease},
        {"move", &WidgetScript::Move},         {"keyin", &WidgetScript::KeyIn},
        {"type", &WidgetScript::Type},         {"select", &WidgetScript::Select},
        {"check", &WidgetScript::Check},       {"slide", &WidgetScript::Slide},
        {"focus", &WidgetScript::Focus},       {"dblclick", &WidgetScript::DblClick},
        {"drop", &WidgetScript::Drop},         {"addselect", &WidgetScript::AddSelect},
    };
    return table;
}

bool WidgetScript::Run(const EditorLine& l, std::string& error) {
    // Key names are tried before the table, so a verb that is also a key name always goes to
    // KeyLine.
    if (KeyFromName(l.verb)) return KeyLine(l, error);
    const auto& table = Handlers();
    const auto it = table.find(l.verb);
    if (it == table.end()) {
        error = "unknown command '" + Shown(l.verb) + "'";
        return false;
    }
    return (this->*(it->second))(l, error);
}

bool WidgetScript::NeedSession(const EditorLine& l, std::string& error) const {
    // The session must both exist and have started. A session that is set but not yet started
    // fails the same way as a null one.
    if (s_ && s_->started()) return true;
    error = "no editor window for '" + l.verb + "'";
    return false;
}

// Only entries for exactly this frame are released; others stay queued. erase returns the next
// iterator, so no entry is skipped. Without a session, due entries are still dropped.
void WidgetScript::ReleaseKeys(long frame) {
    for (auto it = pendingUps.begin(); it != pendingUps.end();) {
        if (it->first == frame) {
            if (s_) s_->KeyUp(it->second);
            it = pendingUps.erase(it);
        } else {
            ++it;
        }
    }
}

QWidget* WidgetScript::Window(const std::string& name) const {
    const QString n = QString::fromStdString(name);
    // Only visible windows count, so a closed dialog with the same objectName is not found. The
    // first match in topLevelWidgets order wins.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == n && t->isVisible()) return t;
    return nullptr;
}

QWidget* WidgetScript::Find(const std::string& name, std::string& error) const {
    // The split is at the first dot: "Main.tools.pen" is window "Main", control "tools.pen".
    const size_t dot = name.find('.');
    if (dot == std::string::npos) {
        error = "expected Window.control, got '" + Shown(name) + "'";
        return nullptr;
    }
    QWidget* win = Window(name.substr(0, dot));
    if (!win) {
        error = "no window '" + Shown(name.substr(0, dot)) + "' is showing";
        return nullptr;
    }
    const QString ctl = QString::fromStdString(name.substr(dot + 1));
    // findChild searches recursively by objectName. Captions are tried only when no child has that
    // name.
    if (QWidget* c = win->findChild<QWidget*>(ctl)) return c;
    // A control the window leaves unnamed is found by its caption.
    for (QWidget* c : win->findChildren<QWidget*>()) {
        // Button captions must match exactly once their '&' marks are removed. Group box titles
        // are trimmed on both sides first. The first match in findChildren order wins.
        if (auto* b = qobject_cast<QAbstractButton*>(c); b && Caption(b->text()) == ctl) return c;
        if (auto* g = qobject_cast<QGroupBox*>(c); g && Caption(g->title()).trimmed() == ctl.trimmed()) return c;
    }
    error = "unknown widget '" + Shown(name) + "'";
    return nullptr;
}

QModelIndex WidgetScript::FindItem(QAbstractItemView* v, const QString& path) const {
    QAbstractItemModel* m = v->model();
    if (!m) return {};
    QModelIndex parent = v->rootIndex();
    QModelIndex found;
    // The path walks column 0 from the view's root, one segment per level, taking the first row
    // whose text matches. Empty segments are skipped, so "Maps//Forest" equals "Maps/Forest", and
    // an empty path returns an invalid index.
    for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
        found = {};
        for (int r = 0; r < m->rowCount(parent) && !found.isValid(); ++r)
            if (m->index(r, 0, parent).data().toString() == part) found = m->index(r, 0, parent);
        if (!found.isValid()) return {};
        parent = found;
    }
    return found;
}

// ---- session and window lines ----------------------------------------------------

bool WidgetScript::KeyLine(const EditorLine& l, std::string& error) {
    if (!NeedSession(l, error)) return false;
    const Key key = *KeyFromName(l.verb);
    // Any word other than "up" presses the key. A tap also queues its release: a tap on frame 10
    // is released by ReleaseKeys(10 + 1).
    if (l.args[0] == "up") s_->KeyUp(key);
    else s_->KeyDown(key);
    if (l.args[0] == "tap") pendingUps.emplace_back(l.frame + 1, key);
    return true;
}

bool WidgetScript::Answer(const EditorLine& l, std::string&) {
    // An answer line without text queues an empty string.
    ask_.answers.push_back(l.args.empty() ? std::string() : l.args[0]);
    return true;
}

bool WidgetScript::Undo(const EditorLine& l, std::string& error) {
    if (!NeedSession(l, error)) return false;
    // Going through the undo group acts on whichever stack is active in it.
    s_->undoGroup()->undo();
    return true;
}

bool WidgetScript::Redo(const EditorLine& l, std::string& error) {
    if (!NeedSession(l, error)) return false;
    s_->undoGroup()->redo();
    return true;
}

bool WidgetScript::Save(const EditorLine& l, std::string& error) {
    if (!NeedSession(l, error)) return false;
    QString why;
    // On failure, Save fills `why`, which becomes part of the line's error.
    if (s_->Save(why)) return true;
    error = "the map was not saved: " + why.toStdString();
    return false;
}

bool WidgetScript::Close(const EditorLine& l, std::string& error) {
    QWidget* win = Window(l.args[0]);
    if (!win) {
        error = "no window '" + Shown(l.args[0]) + "' is showing";
        return false;
    }
    // close() sends a close event, so the window's own close handling runs, as it would for the
    // title-bar button.
    win->close();
    return true;
}

bool WidgetScript::Menu(const EditorLine& l, std::string& error) {
    const auto& a = l.args;
    // Without a dot, the name is a top-level window. With a dot, it is a control, and Find's
    // message is kept. Only the window case needs its own message.
    QWidget* target = a[0].find('.') == std::string::npos ? Window(a[0]) : Find(a[0], error);
    if (!target) {
        if (error.empty()) error = "no window '" + Shown(a[0]) + "' is showing";
        return false;
    }
    QList<QAction*> actions;
    // The actions are flattened depth first: each entry comes before the entries of its submenu.
    std::function<void(const QList<QAction*>&)> add = [&](const QList<QAction*>& list) {
        for (QAction* act : list) {
            actions << act;
            if (act->menu()) add(act->menu()->actions());
        }
    };
    // A main window offers its menu bar. Any other target offers its own actions, such as a
    // context menu's.
    if (auto* mw = qobject_cast<QMainWindow*>(target)) add(mw->menuBar()->actions());
    else add(target->actions());
    const QString item = QString::fromStdString(a[1]);
    for (QAction* act : actions) {
        // "Visszavonás" finds "Visszavonás Festés": undo and redo carry the step's name.
        const QString text = Caption(act->text());
        // Entries that only open submenus are skipped. "Undo" matches "Undo" or "Undo Paint", but
        // not "Undone". The first match wins.
        if (act->menu() || (text != item && !text.startsWith(item + ' '))) continue;
        // A disabled item does nothing, as for the author.
        if (act->isEnabled()) act->trigger();
        else std::fprintf(stderr, "input line %d: menu item '%s' is disabled\n", l.lineNo, Shown(a[1]).c_str());
        return true;
    }
    error = "no menu item '" + Shown(a[1]) + "'";
    return false;
}

bool WidgetScript::Shortcut(const EditorLine& l, std::string& error) {
    QWidget* win = Window(l.args[0]);
    const QKeySequence keys(QString::fromStdString(l.args[1]));
    // QKeySequence parses text such as "Ctrl+S"; text it cannot parse gives an empty sequence.
    if (!win || keys.isEmpty()) {
        error = win ? "expected keys such as Ctrl+S" : "no window '" + Shown(l.args[0]) + "' is showing";
        return false;
    }
    // A person presses the keys in that window: it is the active one then.
    // The window system's own activation arrives whenever it likes, and a
    // window's shortcuts answer only in the active window.
    if (QApplication::activeWindow() != win) {
        win->activateWindow();
        QApplication::setActiveWindow(win);
    }
    // The keys go to the focused control, so its own key handling and widget shortcuts see them.
    // The window itself receives them only when nothing has focus.
    QWidget* to = win->focusWidget() ? win->focusWidget() : win;
    QTest::keySequence(to, keys);
    return true;
}

}  // namespace rw
