/*
 * Drives the editor from a text script. ParseEditorInput turns lines of the form "FRAME verb args"
 * into EditorLine records, checked against a verb table. WidgetScript::Run carries out each line
 * on the visible top-level windows through QTest mouse events, direct widget calls and the
 * editor's undo stack, while ScriptedAsk answers modal questions from queued "answer" lines.
 * RunScriptFrames steps the frames inside its own event loop, so that modal dialogs keep the
 * script moving. RunEditorHeadless puts together a manual clock, optional headless GL, pictures
 * and a JSON dump that joins the game state with the editor's state.
 */
#include "editor/EditorRunner.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QUndoStack>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <sstream>

#include "common/Bytes.h"
#include "common/Json.h"
#include "common/JsonRead.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "edit/ToolState.h"
#include "editor/EditorWidgets.h"
#include "editor/EditorWindow.h"
#include "render/gl/GlRenderer.h"
#include "render/gl/HeadlessGl.h"
#include "root/StateDump.h"
#include "root/Unit1.h"

namespace rw {

namespace {

// Verbs and how many words come before the rest of the line (-1: words only).
struct VerbShape {
    // The verb as it appears in an input line.
    const char* verb;
    // Lines with fewer words than minWords are refused; maxWords counts the rest of the line as
    // one word.
    int minWords, maxWords;   // words after the verb
    bool rest;                // the last argument runs to the end of the line
};
// Example: "click" takes a name, an optional X Y and an optional button (1 to 4 words); "type"
// takes a name and then the rest of the line as its text.
const VerbShape kVerbs[] = {
    {"click", 1, 4, false}, {"press", 4, 4, false},   {"release", 4, 4, false}, {"move", 3, 3, false},
    {"dblclick", 2, 2, true}, {"type", 1, 2, true},   {"select", 2, 2, true},   {"check", 2, 2, false},
    {"slide", 2, 2, false},  {"focus", 1, 1, false},  {"menu", 2, 2, true},     {"answer", 1, 1, true},
    {"drop", 3, 3, false},   {"close", 1, 1, false},  {"undo", 0, 0, false},    {"redo", 0, 0, false},
    {"save", 0, 0, false},
};

// Only a backslash followed by n becomes a newline; every other backslash is kept as written.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Removes every ampersand (the mnemonic marker), so "&File" compares equal to "File".
QString Caption(QString s) { return s.remove('&'); }

// Where a click hits a control: the box of a check box or radio button (its
// middle may lie past its text), the middle of anything else.
QPoint ButtonSpot(QWidget* w) {
    // initFrom gives the style the widget's geometry and state, which the indicator rectangle is
    // computed from.
    QStyleOptionButton opt;
    opt.initFrom(w);
    if (qobject_cast<QCheckBox*>(w))
        return w->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, w).center();
    if (qobject_cast<QRadioButton*>(w))
        return w->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, w).center();
    return w->rect().center();
}

}  // namespace

// Appends to out and stops at the first bad line, with error naming the line number; lines parsed
// before it stay in out.
bool ParseEditorInput(const std::string& text, std::vector<EditorLine>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Removes the carriage return of CRLF files, so the last word does not carry it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t p = line.find_first_not_of(" \t");
        // Blank lines and lines starting with '#' are skipped but still counted in lineNo.
        if (p == std::string::npos || line[p] == '#') continue;
        // Returns the next word and moves p past it; returns an empty word at the end of the line.
        auto word = [&]() {
            p = line.find_first_not_of(" \t", p);
            if (p == std::string::npos) return std::string();
            size_t e = line.find_first_of(" \t", p);
            std::string w = line.substr(p, e == std::string::npos ? std::string::npos : e - p);
            p = e == std::string::npos ? line.size() : e;
            return w;
        };
        EditorLine l;
        l.lineNo = lineNo;
        l.text = line;
        auto fail = [&](const std::string& why) {
            error = "input line " + std::to_string(lineNo) + ": " + why + ": " + line;
            return false;
        };
        // The first word must be a non-negative integer: "12 KEY tap" gives frame 12, verb KEY and
        // args [tap].
        auto frame = ReadInt(word());
        if (!frame || *frame < 0) return fail("expected a frame number");
        l.frame = *frame;
        l.verb = word();
        // Key names are checked before the verb table, and a key line takes exactly one of down,
        // up or tap.
        if (KeyFromName(l.verb)) {
            std::string what = word();
            if (what != "down" && what != "up" && what != "tap") return fail("expected 'FRAME KEY down|up|tap'");
            l.args.push_back(what);
            out.push_back(l);
            continue;
        }
        const VerbShape* shape = nullptr;
        for (const auto& v : kVerbs)
            if (l.verb == v.verb) shape = &v;
        if (!shape) return fail("unknown key or command '" + l.verb + "'");
        // With rest, the last argument is the remaining text: "select Win.list a b" gives args
        // [Win.list, "a b"].
        const int fixed = shape->rest ? shape->maxWords - 1 : shape->maxWords;
        for (int i = 0; i < fixed; ++i) {
            std::string w = word();
            // Running out of words is allowed here; the minWords check below decides.
            if (w.empty()) break;
            l.args.push_back(w);
        }
        if (shape->rest) {
            size_t q = line.find_first_not_of(" \t", p);
            if (q != std::string::npos) l.args.push_back(Unescape(line.substr(q)));
        } else if (!word().empty()) {
            return fail("too many words");
        }
        // Example: "press Win.view 1 2" gives 3 args, fewer than 4, and fails.
        if (int(l.args.size()) < shape->minWords) return fail("missing arguments");
        out.push_back(l);
    }
    return true;
}

// Sends the key release for each tap due at exactly this frame and removes it; taps due at other
// frames stay queued.
void WidgetScript::ReleaseKeys(long frame) {
    for (auto it = pendingUps.begin(); it != pendingUps.end();) {
        if (it->first == frame) {
            if (w_) w_->KeyUp(it->second);
            it = pendingUps.erase(it);
        } else {
            ++it;
        }
    }
}

// Each modal takes the oldest queued answer; with none left, "Cancel" is used and noted on stderr.
// Every modal is recorded as "title: text -> answer" for the dump.
std::string ScriptedAsk::Take(const QString& title, const QString& text) {
    std::string a;
    if (answers.empty()) {
        a = "Cancel";
        std::fprintf(stderr, "modal without an answer, cancelled: %s\n", title.toStdString().c_str());
    } else {
        a = answers.front();
        answers.pop_front();
    }
    modals.push_back(title.toStdString() + ": " + text.toStdString() + " -> " + a);
    return a;
}

IAsk::Answer ScriptedAsk::Question(const QString& title, const QString& text) {
    const std::string a = Take(title, text);
    // "Yes" and "OK" both give Yes; any answer other than Yes, OK or No cancels.
    if (a == "Yes" || a == "OK") return Yes;
    if (a == "No") return No;
    return Cancel;
}

QString ScriptedAsk::OpenFile(const QString& title, const QString&, const QString&) {
    // The answer is the file path itself; "Cancel" or "No" gives an empty path.
    const std::string a = Take(title, QString());
    if (a == "Cancel" || a == "No") return {};
    return QString::fromStdString(a);
}

void ScriptedAsk::Inform(const QString& title, const QString& text) { Take(title, text); }

// Returns the first visible top-level widget with that object name.
QWidget* WidgetScript::Window(const std::string& name) const {
    const QString n = QString::fromStdString(name);
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == n && t->isVisible()) return t;
    return nullptr;
}

// Splits the name at the first dot into window and control; the control is looked up first by
// object name anywhere under the window.
QWidget* WidgetScript::Find(const std::string& name, std::string& error) const {
    const size_t dot = name.find('.');
    if (dot == std::string::npos) {
        error = "expected Window.control, got '" + name + "'";
        return nullptr;
    }
    QWidget* win = Window(name.substr(0, dot));
    if (!win) {
        error = "no window '" + name.substr(0, dot) + "' is showing";
        return nullptr;
    }
    const QString ctl = QString::fromStdString(name.substr(dot + 1));
    if (QWidget* c = win->findChild<QWidget*>(ctl)) return c;
    // A control the window leaves unnamed is found by its caption.
    for (QWidget* c : win->findChildren<QWidget*>()) {
        // Buttons match by caption without ampersands; group box titles are also trimmed on both
        // sides.
        if (auto* b = qobject_cast<QAbstractButton*>(c); b && Caption(b->text()) == ctl) return c;
        if (auto* g = qobject_cast<QGroupBox*>(c); g && Caption(g->title()).trimmed() == ctl.trimmed()) return c;
    }
    error = "unknown widget '" + name + "'";
    return nullptr;
}

// Follows a slash-separated path from the view's root, matching each part against the column 0
// text of the children and taking the first match at each level. "Maps/Town" finds "Town" under
// the top-level "Maps"; an empty path gives an invalid index.
QModelIndex WidgetScript::FindItem(QAbstractItemView* v, const QString& path) const {
    QAbstractItemModel* m = v->model();
    if (!m) return {};
    QModelIndex parent = v->rootIndex();
    const QStringList parts = path.split('/', Qt::SkipEmptyParts);
    QModelIndex found;
    for (const QString& part : parts) {
        found = {};
        for (int r = 0; r < m->rowCount(parent); ++r) {
            QModelIndex i = m->index(r, 0, parent);
            if (i.data().toString() == part) { found = i; break; }
        }
        if (!found.isValid()) return {};
        parent = found;
    }
    return found;
}

bool WidgetScript::Select(QWidget* w, const std::string& what, std::string& error) {
    const QString text = QString::fromStdString(what);
    auto n = ReadInt(what);
    if (auto* g = qobject_cast<RadioGroup*>(w)) {
        int i = n ? int(*n) : -1;
        // The text search runs only for a non-numeric argument, and the last matching item wins.
        for (int k = 0; !n && k < g->count(); ++k)
            if (g->itemText(k) == text) i = k;
        if (i < 0 || i >= g->count()) { error = "no item '" + what + "'"; return false; }
        // Clicked at the button's indicator, so the group reacts as it does to a real click.
        QTest::mouseClick(g->button(i), Qt::LeftButton, {}, ButtonSpot(g->button(i)));
        return true;
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        int i = n ? int(*n) : c->findText(text);
        if (i < 0 || i >= c->count()) { error = "no item '" + what + "'"; return false; }
        c->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, which the editor listens to for user
        // choices, so the signal is emitted here.
        emit c->activated(i);
        return true;
    }
    if (auto* t = qobject_cast<QTabWidget*>(w)) w = t->tabBar();
    if (auto* t = qobject_cast<QTabBar*>(w)) {
        int i = n ? int(*n) : -1;
        // Tabs match by caption without ampersands; the last match wins.
        for (int k = 0; !n && k < t->count(); ++k)
            if (Caption(t->tabText(k)) == text) i = k;
        if (i < 0 || i >= t->count()) { error = "no tab '" + what + "'"; return false; }
        t->setCurrentIndex(i);
        return true;
    }
    if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
        // A number picks a row directly under the root; text goes through FindItem's path.
        QModelIndex i = n && v->model() ? v->model()->index(int(*n), 0, v->rootIndex()) : FindItem(v, text);
        if (!i.isValid()) { error = "no item '" + what + "'"; return false; }
        v->setCurrentIndex(i);
        v->scrollTo(i);
        // The click at the item's centre lets the view's own click handling run after the current
        // index is set.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
        return true;
    }
    error = "cannot select in this widget";
    return false;
}

// Carries out one parsed line; false with an error ends the script. Key lines, undo, redo and save
// need the editor window.
bool WidgetScript::Run(const EditorLine& l, std::string& error) {
    const auto& a = l.args;
    const std::string& v = l.verb;
    if (!w_ && (KeyFromName(v) || v == "undo" || v == "redo" || v == "save")) {
        error = "no editor window for '" + v + "'";
        return false;
    }
    if (auto key = KeyFromName(l.verb)) {
        // "tap" presses now and queues the release for the next frame; "down" only presses.
        if (a[0] == "up") w_->KeyUp(*key);
        else w_->KeyDown(*key);
        if (a[0] == "tap") pendingUps.emplace_back(l.frame + 1, *key);
        return true;
    }
    // An empty answer is queued as an empty string, which Question treats as Cancel.
    if (v == "answer") { ask_.answers.push_back(a.empty() ? std::string() : a[0]); return true; }
    if (v == "undo") { w_->undoStack()->undo(); return true; }
    if (v == "redo") { w_->undoStack()->redo(); return true; }
    if (v == "save") {
        // A failed save is reported but does not stop the script.
        if (!w_->Save()) std::fprintf(stderr, "input line %d: the map was not saved\n", l.lineNo);
        return true;
    }
    if (v == "close") {
        QWidget* win = Window(a[0]);
        if (!win) { error = "no window '" + a[0] + "' is showing"; return false; }
        win->close();
        return true;
    }
    if (v == "menu") {
        // A name without a dot is a window; with a dot it is a control, whose own actions are
        // searched.
        QWidget* target = a[0].find('.') == std::string::npos ? Window(a[0]) : Find(a[0], error);
        if (!target) {
            if (error.empty()) error = "no window '" + a[0] + "' is showing";
            return false;
        }
        const QString item = QString::fromStdString(a[1]);
        QList<QAction*> actions;
        // For a main window, the top-level menu actions and the actions of their menus are
        // searched, one level deep.
        if (auto* mw = qobject_cast<QMainWindow*>(target)) {
            for (QAction* top : mw->menuBar()->actions()) {
                actions << top;
                if (top->menu()) actions << top->menu()->actions();
            }
        } else {
            actions = target->actions();
        }
        for (QAction* act : actions) {
            // "Visszavonás" finds "Visszavonás Festés": undo and redo carry the step's name.
            const QString text = Caption(act->text());
            if (!act->menu() && (text == item || text.startsWith(item + ' '))) {
                // A disabled item does nothing, as for the author.
                if (act->isEnabled()) act->trigger();
                else std::fprintf(stderr, "input line %d: menu item '%s' is disabled\n", l.lineNo, a[1].c_str());
                return true;
            }
        }
        error = "no menu item '" + a[1] + "'";
        return false;
    }
    QWidget* w = Find(a[0], error);
    if (!w) return false;
    // Reads args i and i+1 as an x, y position in the widget.
    auto point = [&](size_t i, QPoint& p) {
        auto x = ReadInt(a[i]), y = ReadInt(a[i + 1]);
        if (!x || !y) { error = "bad position"; return false; }
        p = QPoint(int(*x), int(*y));
        return true;
    };
    // Forms: "click N", "click N X Y", "click N BUTTON" and "click N X Y BUTTON"; without a
    // position the click lands on ButtonSpot.
    if (v == "click") {
        QPoint p = ButtonSpot(w);
        Qt::MouseButton b = Qt::LeftButton;
        size_t i = 1;
        if (a.size() >= 3) {
            if (!point(1, p)) return false;
            i = 3;
        }
        if (i < a.size()) {
            auto bb = Button(a[i]);
            if (!bb || i + 1 != a.size()) { error = "expected 'click NAME [X Y] [left|right|middle]'"; return false; }
            b = *bb;
        }
        QTest::mouseClick(w, b, {}, p);
        return true;
    }
    if (v == "press" || v == "release") {
        QPoint p;
        if (!point(1, p)) return false;
        auto b = Button(a[3]);
        if (!b) { error = "expected left, right or middle"; return false; }
        if (v == "press") {
            // held_ remembers the pressed buttons, so that later "move" lines carry them.
            held_ |= *b;
            QTest::mousePress(w, *b, {}, p);
        } else {
            held_ &= ~Qt::MouseButtons(*b);
            QTest::mouseRelease(w, *b, {}, p);
        }
        return true;
    }
    if (v == "move") {
        QPoint p;
        if (!point(1, p)) return false;
        // Sent directly, so that the buttons held by earlier lines go with it.
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, held_, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
        return true;
    }
    if (v == "type") {
        const QString text = a.size() > 1 ? QString::fromStdString(a[1]) : QString();
        // Typing replaces all of the text: everything is selected, then the text is inserted;
        // empty text on a line edit deletes the selection.
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->selectAll();
            if (text.isEmpty()) e->del();
            else e->insert(text);
            return true;
        }
        if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
            e->selectAll();
            e->insertPlainText(text);
            return true;
        }
        if (auto* e = qobject_cast<QTextEdit*>(w)) {
            e->selectAll();
            e->insertPlainText(text);
            return true;
        }
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable()) {
            c->lineEdit()->selectAll();
            c->lineEdit()->insert(text);
            return true;
        }
        error = "cannot type into this widget";
        return false;
    }
    if (v == "select") return Select(w, a[1], error);
    if (v == "check") {
        auto* b = qobject_cast<QAbstractButton*>(w);
        if (!b || !b->isCheckable() || (a[1] != "on" && a[1] != "off")) { error = "expected a check box and on|off"; return false; }
        // Clicks only when the state differs, so "check X on" on a checked box does nothing.
        if (b->isChecked() != (a[1] == "on")) QTest::mouseClick(b, Qt::LeftButton, {}, ButtonSpot(b));
        return true;
    }
    if (v == "slide") {
        auto* s = qobject_cast<QAbstractSlider*>(w);
        auto n = ReadInt(a[1]);
        if (!s || !n) { error = "expected a track bar and a number"; return false; }
        // Set directly instead of dragging; the slider keeps the value inside its range.
        s->setValue(int(*n));
        return true;
    }
    if (v == "focus") {
        w->activateWindow();
        w->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (v == "dblclick") {
        auto* iv = qobject_cast<QAbstractItemView*>(w);
        QModelIndex i = iv ? FindItem(iv, QString::fromStdString(a[1])) : QModelIndex();
        if (!i.isValid()) { error = "no item '" + a[1] + "'"; return false; }
        iv->scrollTo(i);
        // The signal is emitted directly, without mouse events.
        emit iv->doubleClicked(i);
        return true;
    }
    if (v == "drop") {
        auto* iv = qobject_cast<QAbstractItemView*>(w);
        QModelIndex s = iv ? FindItem(iv, QString::fromStdString(a[1])) : QModelIndex();
        QModelIndex t = iv ? FindItem(iv, QString::fromStdString(a[2])) : QModelIndex();
        if (!s.isValid() || !t.isValid()) { error = "no item '" + (s.isValid() ? a[2] : a[1]) + "'"; return false; }
        // The move goes through the model: the source item's mime data is dropped on the target as
        // a move, and row and column -1 mean onto the target item itself.
        std::unique_ptr<QMimeData> data(iv->model()->mimeData({s}));
        iv->model()->dropMimeData(data.get(), Qt::MoveAction, -1, -1, t);
        return true;
    }
    error = "unknown command '" + v + "'";
    return false;
}

namespace {

// Writes one JSON object for a control: the fields of the first matching kind in the order
// checked, then visible, enabled and any tooltip as "hint".
void DumpControl(JsonWriter& j, QWidget* c) {
    j.beginObject();
    if (auto* b = qobject_cast<QAbstractButton*>(c)) {
        j.field("text", Caption(b->text()).toStdString());
        if (b->isCheckable()) j.field("checked", b->isChecked());
    } else if (auto* g = qobject_cast<RadioGroup*>(c)) {
        j.field("text", g->title().toStdString());
        j.field("index", g->itemIndex()).field("count", g->count());
    } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
        j.field("text", g->title().toStdString());
    } else if (auto* l = qobject_cast<QLabel*>(c)) {
        j.field("text", l->text().toStdString());
    } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
        j.field("text", e->text().toStdString());
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(c)) {
        j.field("text", e->toPlainText().toStdString());
    } else if (auto* e = qobject_cast<QTextEdit*>(c)) {
        j.field("text", e->toPlainText().toStdString());
    } else if (auto* s = qobject_cast<QAbstractSlider*>(c)) {
        j.field("value", s->value());
    } else if (auto* cb = qobject_cast<QComboBox*>(c)) {
        j.field("text", cb->currentText().toStdString());
        j.field("index", cb->currentIndex()).field("count", cb->count());
    } else if (auto* t = qobject_cast<QTabWidget*>(c)) {
        j.field("index", t->currentIndex()).field("count", t->count());
    } else if (auto* v = qobject_cast<QAbstractItemView*>(c)) {
        if (QAbstractItemModel* m = v->model()) {
            // The current row is -1 when the view has no current index.
            j.field("index", v->currentIndex().row()).field("count", m->rowCount(v->rootIndex()));
            // The first 30 lines as they show, nodes of a tree indented.
            j.key("lines").beginArray();
            int n = 0;
            // Depth first, with two spaces of indentation per level; n caps the lines at 30 across
            // all levels together.
            std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
                for (int r = 0; r < m->rowCount(parent) && n < 30; ++r) {
                    QModelIndex i = m->index(r, 0, parent);
                    j.value(std::string(size_t(2 * depth), ' ') + i.data().toString().toStdString());
                    ++n;
                    if (m->hasChildren(i)) walk(i, depth + 1);
                }
            };
            walk(v->rootIndex(), 0);
            j.endArray();
        }
    }
    j.field("visible", c->isVisible()).field("enabled", c->isEnabled());
    if (!c->toolTip().isEmpty()) j.field("hint", c->toolTip().toStdString());
    j.endObject();
}

}  // namespace

// Lists each visible named top-level window, leaving out Qt's own, with its controls keyed by
// object name or caption.
void DumpWindows(JsonWriter& j) {
    j.beginArray();
    for (QWidget* t : QApplication::topLevelWidgets()) {
        if (!t->isVisible() || t->objectName().isEmpty() || t->objectName().startsWith("qt_")) continue;
        j.beginObject();
        j.field("class", t->objectName().toStdString());
        j.field("caption", t->windowTitle().toStdString());
        j.key("controls").beginObject();
        std::set<QString> seen;
        for (QWidget* c : t->findChildren<QWidget*>()) {
            QString n = c->objectName();
            if (n.isEmpty()) {
                // An unnamed button or group goes by its caption, as input
                // lines find it (not the items of a radio group).
                if (qobject_cast<RadioGroup*>(c->parentWidget())) continue;
                if (auto* b = qobject_cast<QAbstractButton*>(c)) n = Caption(b->text());
                else if (auto* g = qobject_cast<QGroupBox*>(c)) n = Caption(g->title()).trimmed();
            }
            if (qobject_cast<QMenu*>(c)) continue;   // the menus are read through "menu" lines
            // For a name seen twice, only the first control found is written; "client" and
            // "sheetBox" are left out by name.
            if (n.isEmpty() || n.startsWith("qt_") || n == "client" || n == "sheetBox" || !seen.insert(n).second) continue;
            j.key(n.toStdString());
            DumpControl(j, c);
        }
        j.endObject();
        j.endObject();
    }
    j.endArray();
}

// Reads the tool state, the camera, the undo stack and the open map of the attached form; the
// template is written as hex of its serialized bytes.
std::string DumpEditorState(EditorWindow& w, const std::vector<std::string>& modals) {
    TForm1& f = *w.form();
    ToolState& s = w.tools();
    JsonWriter j;
    j.beginObject();
    j.field("mode", f.editorMode ? "editor" : "play");
    j.field("event_mode", s.eventMode);
    const CursorCell cur = s.cursor();
    j.key("cursor").beginArray().value(cur.z).value(cur.x).value(cur.y).endArray();
    j.field("level_offset", f.camera.L.v);
    j.field("facing", f.camera.rotStep);
    j.field("shape", s.shape);
    j.field("side", s.side);
    j.field("sheet", s.sheet);
    j.key("selection").beginArray().value(int(s.sel.x1)).value(int(s.sel.y1)).value(int(s.sel.x2)).value(int(s.sel.y2)).endArray();
    ByteWriter bw;
    s.tmpl.write(bw);
    j.field("template", HexBytes(bw.buffer().data(), bw.buffer().size()));
    j.key("track").beginArray().value(s.light[0]).value(s.light[1]).value(s.light[2]).endArray();
    j.field("copied_event", s.copiedEvent);
    j.field("held_event", s.heldEvent);
    j.field("moving", s.moving);
    QUndoStack* u = w.undoStack();
    j.key("undo").beginObject();
    j.field("steps", u->count()).field("index", u->index()).field("clean", u->isClean());
    j.field("undo_text", u->undoText().toStdString()).field("redo_text", u->redoText().toStdString());
    j.endObject();
    j.field("open_map", Cp1250ToUtf8(f.openMap.folder + f.openMap.file));
    j.field("title", w.windowTitle().toStdString());
    j.key("modals").beginArray();
    for (const auto& m : modals) j.value(m);
    j.endArray();
    j.key("windows");
    DumpWindows(j);
    j.endObject();
    return j.str();
}

// Returns the status (0, or 2 when a line failed) and the number of frames completed.
FrameLoopResult RunScriptFrames(WidgetScript& script, const std::vector<EditorLine>& lines, long frames,
                                const std::function<void(long)>& runFrame, const std::function<bool()>& stop) {
    // Frames are steps of the event loop, so that a modal dialog opened by a
    // line (its own event loop) keeps the frames and the input lines running
    // until a line closes it.
    size_t next = 0;
    long frame = 0;
    int status = 0;
    QEventLoop loop;
    bool done = false;
    // A stack: a step nested inside a dialog's event loop pushes while the outer step is still on
    // it.
    std::vector<QWidget*> running;   // the modal widget showing when each running step began
    auto finish = [&] {
        if (done) return;
        done = true;
        // A dialog still showing when the script ends is closed unanswered.
        for (QWidget* m; (m = QApplication::activeModalWidget()) != nullptr;) {
            if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
            else m->close();
            // If closing left the widget modal, hiding it lets the loop move on to the next one.
            if (QApplication::activeModalWidget() == m) m->hide();
        }
        loop.quit();
    };
    // Each step first schedules the next one (a timer of its own, which a
    // dialog's event loop also runs).
    std::function<void()> step;
    auto schedule = [&] { QTimer::singleShot(0, &loop, [&] { step(); }); };
    step = [&] {
        if (done) return;
        // Events handled inside a step do not start another one, unless a
        // modal dialog opened since (it waits for later lines): later.
        QWidget* modal = QApplication::activeModalWidget();
        if (!running.empty() && (!modal || modal == running.back())) return schedule();
        // The frame count and the stop check are read only when a step starts, so a frame already
        // running finishes.
        if (frame >= frames || (stop && stop())) return finish();
        // Scheduled before the lines run, so a modal dialog opened by a line runs the next step
        // from its own event loop.
        schedule();
        running.push_back(modal);
        // Pops this step's entry on every return path.
        struct Pop {
            std::vector<QWidget*>& r;
            ~Pop() { r.pop_back(); }
        } pop{running};
        const long f = frame;
        // A later step ran this frame while a dialog showed: this one is over.
        auto overtaken = [&] { return done || frame != f; };
        script.ReleaseKeys(f);
        // Every line due at or before this frame runs now, each followed by event processing.
        while (next < lines.size() && lines[next].frame <= f) {
            const EditorLine& l = lines[next++];
            std::string err;
            if (!script.Run(l, err)) {
                std::fprintf(stderr, "input line %d: %s\n", l.lineNo, err.c_str());
                status = 2;
                return finish();
            }
            if (overtaken()) return;
            QApplication::processEvents();
            if (overtaken()) return;
        }
        QApplication::processEvents();
        if (overtaken()) return;
        if (runFrame) runFrame(f);
        // The frame advances only after runFrame; a step that was overtaken returns earlier and
        // leaves the frame as the later step set it.
        frame = f + 1;
    };
    schedule();
    // Blocks until finish quits the loop.
    loop.exec();
    return {status, frame};
}

// Returns 2 for a bad input file or a failing line, 1 for a failed start, a map that cannot be
// opened, a failed dump or a termination request, otherwise 0.
int RunEditorHeadless(const HeadlessOptions& o) {
    std::vector<EditorLine> lines;
    if (!o.inputFile.empty() && !ReadInputFile(o.inputFile, lines, ParseEditorInput)) return 2;
    auto gl = HeadlessGl::Create(800, 600);
    // Without a GL context the run goes on without drawing or screenshots.
    if (!gl)
        std::fprintf(stderr, "no GL context: running without drawing%s\n",
                     o.screenshots.empty() ? "" : "; no screenshots (run under xvfb-run for pictures)");
    ManualClock clock;
    RecordingMessages messages;
    ScriptedAsk ask;
    // The view shows the last drawn picture only for window shots.
    auto* view = new QLabel;
    EditorWindow win(view, &ask);
    Platform p;
    p.clock = &clock;
    p.messages = &messages;
    p.window = &win;
    if (gl) gl->Attach(p);
    TForm1 form(o.project.empty() ? "./" : o.project, p);
    // The seed is set before start-up, so random draws are repeatable.
    if (o.seedSet) form.rng.seed(o.seed);
    form.skipIntro = o.skipIntro;
    form.DXDraw1InitializeSurface();
    // A failed start-up has already said why, once.
    if (!form.ProgramEntry("run_wright3d")) return 1;
    win.Attach(form, [&] { if (gl) gl->MakeCurrent(); });
    // The editor draws 640 x 480 inside its 973 x 573 window.
    win.onSurfaceSize = [&](int w, int h) { if (gl) gl->renderer().Resize(w, h); };
    form.FormResize(form.designWidth, form.designHeight);
    win.show();
    QApplication::setActiveWindow(&win);
    QApplication::processEvents();
    if (!o.openMap.empty() && !win.OpenMap(QString::fromStdString(o.openMap))) {
        std::fprintf(stderr, "cannot open map %s\n", o.openMap.c_str());
        return 1;
    }
    WidgetScript script(&win, ask);
    bool closed = false;
    QObject::connect(&win, &EditorWindow::closed, [&] { closed = true; });
    // For frame f, writes the GL screenshots due then; for window pictures it first puts the last
    // drawn frame into the label, converted from RGBA to RGB32, and then grabs the whole window.
    auto shots = [&](long f) {
        if (gl)
            for (auto& [n, file] : o.screenshots)
                if (n == f && !gl->SaveScreenshot(file)) std::fprintf(stderr, "cannot write screenshot %s\n", file.c_str());
        for (auto& [n, file] : o.windowShots) {
            if (n != f) continue;
            if (gl) {
                Image img = gl->renderer().ReadFrame();
                QImage q(img.rgba.data(), img.width, img.height, img.width * 4, QImage::Format_RGBA8888);
                view->setPixmap(QPixmap::fromImage(q.convertToFormat(QImage::Format_RGB32)));
            }
            if (!win.grab().save(QString::fromStdString(file)))
                std::fprintf(stderr, "cannot write window picture %s\n", file.c_str());
        }
    };
    const FrameLoopResult run = RunScriptFrames(
        script, lines, o.frames,
        [&](long f) {
            // The manual clock moves by o.tick before each frame, so timings repeat from run to
            // run.
            clock.now += static_cast<uint32_t>(o.tick);
            win.Frame();
            shots(f);
        },
        [&] { return closed || form.terminateRequested; });
    const long frame = run.frames;
    const int status = run.status;
    if (!o.dumpFile.empty()) {
        std::string json = DumpState(form, frame);
        // The editor's part joins the game's dump.
        if (!json.empty() && json.back() == '}') {
            json.pop_back();
            json += ",\"editor\":" + DumpEditorState(win, ask.modals) + "}";
        }
        if (!WriteStateDump(o.dumpFile, json)) return 1;
    }
    // A failed script line's status takes precedence over termination.
    if (status) return status;
    return form.terminateRequested ? 1 : 0;
}

}  // namespace rw
