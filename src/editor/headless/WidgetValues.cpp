// The value lines of the widget script: typing, choosing items, check boxes,
// track bars, focus and the item views' double clicks and drops.
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <cstdio>
#include <memory>

#include "common/Numbers.h"
#include "editor/headless/WidgetScript.h"
#include "editor/widgets/EditorWidgets.h"

namespace rw {

// The whole content is replaced: everything is selected, then the text is inserted over it, so a
// line without text clears the control. Focus is set first, as typing would need it.
bool WidgetScript::Type(const EditorLine& l, std::string& error) {
    QWidget* w = Find(l.args[0], error);
    if (!w) return false;
    const QString text = l.args.size() > 1 ? QString::fromStdString(l.args[1]) : QString();
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->selectAll();
        // With nothing to insert, del() removes the selection, leaving the field empty.
        if (text.isEmpty()) e->del();
        else e->insert(text);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        e->selectAll();
        e->insertPlainText(text);
    } else if (auto* e = qobject_cast<QTextEdit*>(w)) {
        e->selectAll();
        e->insertPlainText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable()) {
        c->lineEdit()->selectAll();
        c->lineEdit()->insert(text);
    } else {
        error = "cannot type into this widget";
        return false;
    }
    return true;
}

bool WidgetScript::Select(const EditorLine& l, std::string& error) {
    QWidget* w = Find(l.args[0], error);
    if (!w) return false;
    const std::string& what = l.args[1];
    const QString text = QString::fromStdString(what);
    // Any ITEM that reads as a number is taken as an index, so an item whose caption is a number
    // can be chosen only by its index.
    const auto n = ReadInt(what);
    auto noItem = [&] {
        error = "no item '" + Shown(what) + "'";
        return false;
    };
    if (auto* g = qobject_cast<RadioGroup*>(w)) {
        int i = n ? int(*n) : -1;
        // The loop does not stop at a match, so the last item with that text wins. The click lands
        // on the button's indicator, as a mouse click would.
        for (int k = 0; !n && k < g->count(); ++k)
            if (g->itemText(k) == text) i = k;
        if (i < 0 || i >= g->count()) return noItem();
        QTest::mouseClick(g->button(i), Qt::LeftButton, {}, ButtonSpot(g->button(i)));
        return true;
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // findText needs an exact match; a missing caption gives -1, which noItem reports.
        const int i = n ? int(*n) : c->findText(text);
        if (i < 0 || i >= c->count()) return noItem();
        c->setCurrentIndex(i);
        // setCurrentIndex signals only a change, so activated is emitted explicitly. Handlers of
        // the user's choice then run even when the index stays the same.
        emit c->activated(i);
        return true;
    }
    // A tab widget is handled through its tab bar. Tab captions are compared without their '&'
    // marks.
    if (auto* t = qobject_cast<QTabWidget*>(w)) w = t->tabBar();
    if (auto* t = qobject_cast<QTabBar*>(w)) {
        int i = n ? int(*n) : -1;
        for (int k = 0; !n && k < t->count(); ++k)
            if (Caption(t->tabText(k)) == text) i = k;
        if (i < 0 || i >= t->count()) return noItem();
        t->setCurrentIndex(i);
        return true;
    }
    if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
        // A number picks that row among the root's direct children only. Text is walked as a path
        // by FindItem. A row out of range gives an invalid index.
        const QModelIndex i = n && v->model() ? v->model()->index(int(*n), 0, v->rootIndex()) : FindItem(v, text);
        if (!i.isValid()) return noItem();
        v->setCurrentIndex(i);
        // The item is scrolled into view first, so that visualRect gives a point inside the
        // viewport for the click.
        v->scrollTo(i);
        // The click goes through the viewport, so the view's own selection handling and click
        // signals run.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
        return true;
    }
    error = "cannot select in this widget";
    return false;
}

bool WidgetScript::AddSelect(const EditorLine& l, std::string& error) {
    QWidget* w = Find(l.args[0], error);
    if (!w) return false;
    auto* v = qobject_cast<QAbstractItemView*>(w);
    // Items here are found only by path, never by number.
    const QModelIndex i = v ? FindItem(v, QString::fromStdString(l.args[1])) : QModelIndex();
    if (!i.isValid()) {
        error = v ? "no item '" + Shown(l.args[1]) + "'" : "expected a list or a tree";
        return false;
    }
    v->scrollTo(i);
    // Ctrl+click follows the view's own selection rules, the same as the author's Ctrl+click.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier, v->visualRect(i).center());
    return true;
}

bool WidgetScript::Check(const EditorLine& l, std::string& error) {
    QWidget* w = Find(l.args[0], error);
    if (!w) return false;
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (!b || !b->isCheckable() || (l.args[1] != "on" && l.args[1] != "off")) {
        error = "expected a check box and on|off";
        return false;
    }
    // The box is clicked only when its state differs: "on" leaves a checked box checked. Any
    // checkable button is accepted, radio buttons included.
    if (b->isChecked() != (l.args[1] == "on")) QTest::mouseClick(b, Qt::LeftButton, {}, ButtonSpot(b));
    return true;
}

bool WidgetScript::Slide(const EditorLine& l, std::string& error) {
    QWidget* w = Find(l.args[0], error);
    if (!w) return false;
    auto* s = qobject_cast<QAbstractSlider*>(w);
    const auto n = ReadInt(l.args[1]);
    if (!s || !n) {
        error = "expected a track bar and a number";
        return false;
    }
    // The author's bar stops at its ends.
    if (*n < s->minimum() || *n > s->maximum()) {
        error = "value " + std::to_string(*n) + " lies outside the bar's range " + std::to_string(s->minimum()) + ".." +
                std::to_string(s->maximum());
        return false;
    }
    s->setValue(int(*n));
    return true;
}

bool WidgetScript::Focus(const EditorLine& l, std::string& error) {
    QWidget* w = Find(l.args[0], error);
    if (!w) return false;
    // The control's window is activated before focus is set on the control.
    w->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
    return true;
}

bool WidgetScript::DblClick(const EditorLine& l, std::string& error) {
    QWidget* w = Find(l.args[0], error);
    if (!w) return false;
    auto* iv = qobject_cast<QAbstractItemView*>(w);
    const QModelIndex i = iv ? FindItem(iv, QString::fromStdString(l.args[1])) : QModelIndex();
    if (!i.isValid()) {
        error = "no item '" + Shown(l.args[1]) + "'";
        return false;
    }
    iv->scrollTo(i);
    // The signal is emitted directly, with no mouse events, so only what is connected to
    // doubleClicked runs.
    emit iv->doubleClicked(i);
    return true;
}

bool WidgetScript::Drop(const EditorLine& l, std::string& error) {
    QWidget* w = Find(l.args[0], error);
    if (!w) return false;
    auto* iv = qobject_cast<QAbstractItemView*>(w);
    const QModelIndex s = iv ? FindItem(iv, QString::fromStdString(l.args[1])) : QModelIndex();
    const QModelIndex t = iv ? FindItem(iv, QString::fromStdString(l.args[2])) : QModelIndex();
    if (!s.isValid() || !t.isValid()) {
        // The source is checked first, so when both items are missing, the source's name is
        // reported.
        error = "no item '" + Shown(s.isValid() ? l.args[2] : l.args[1]) + "'";
        return false;
    }
    // Dragging a selected item drags the whole selection, as the mouse does.
    QModelIndexList dragged{s};
    if (QItemSelectionModel* sm = iv->selectionModel(); sm && sm->isSelected(s)) {
        dragged.clear();
        // Only column-0 indexes are taken, so a multi-column row counts once in the drag.
        for (const QModelIndex& i : sm->selectedIndexes())
            if (i.column() == 0) dragged << i;
    }
    // No drag object takes the mime data, so the unique_ptr frees it after the drop.
    std::unique_ptr<QMimeData> data(iv->model()->mimeData(dragged));
    // The view refuses the drop while dragging: nothing happens.
    if (!iv->model()->canDropMimeData(data.get(), Qt::MoveAction, -1, -1, t)) {
        std::fprintf(stderr, "input line %d: the drop on '%s' is refused\n", l.lineNo, Shown(l.args[2]).c_str());
        return true;
    }
    iv->model()->dropMimeData(data.get(), Qt::MoveAction, -1, -1, t);
    return true;
}

}  // namespace rw
