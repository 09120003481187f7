// The mouse and key lines of the widget script: each reaches the control
// as the author's hand would, and only where the author could reach it.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <optional>

#include "common/Numbers.h"
#include "editor/headless/WidgetScript.h"

namespace rw {

namespace {

// Any other word gives nothing. Click then reads the word as a later argument, while PressRelease
// rejects it.
std::optional<Qt::MouseButton> ButtonNamed(const std::string& s) {
    if (s == "left") return Qt::LeftButton;
    if (s == "right") return Qt::RightButton;
    if (s == "middle") return Qt::MiddleButton;
    return std::nullopt;
}

// Click reads at most one of these words, so a line can carry only one modifier.
std::optional<Qt::KeyboardModifier> ModifierNamed(const std::string& s) {
    if (s == "shift") return Qt::ShiftModifier;
    if (s == "ctrl") return Qt::ControlModifier;
    if (s == "alt") return Qt::AltModifier;
    return std::nullopt;
}

// Keys without a case here make a keyin line fail with its usage message. Enter is sent as
// Key_Return.
std::optional<Qt::Key> QtKey(Key k) {
    switch (k) {
        case Key::Up: return Qt::Key_Up;
        case Key::Down: return Qt::Key_Down;
        case Key::Left: return Qt::Key_Left;
        case Key::Right: return Qt::Key_Right;
        case Key::Enter: return Qt::Key_Return;
        case Key::Escape: return Qt::Key_Escape;
        case Key::PageUp: return Qt::Key_PageUp;
        case Key::PageDown: return Qt::Key_PageDown;
        case Key::Delete: return Qt::Key_Delete;
        case Key::F2: return Qt::Key_F2;
        case Key::K: return Qt::Key_K;
        case Key::J: return Qt::Key_J;
        case Key::H: return Qt::Key_H;
        case Key::L: return Qt::Key_L;
        default: return std::nullopt;
    }
}

bool ReadPoint(const std::vector<std::string>& a, size_t i, QPoint& p, std::string& error) {
    // a[i] and a[i + 1] are read without a bounds check, so the caller's line must hold both. On
    // failure, p is left unchanged.
    auto x = ReadInt(a[i]), y = ReadInt(a[i + 1]);
    if (!x || !y) {
        error = "bad position";
        return false;
    }
    p = QPoint(int(*x), int(*y));
    return true;
}

// The author can only press where the control shows.
bool Reachable(QWidget* w, QPoint p, const std::string& name, std::string& error) {
    // A hidden control is refused before its position is looked at.
    if (!w->isVisible()) {
        error = "'" + Shown(name) + "' is not showing";
        return false;
    }
    // rect() is in the control's own coordinates, with X Y measured from its top-left corner. A
    // 100 x 20 button accepts 99 19 but refuses 100 0.
    if (w->rect().contains(p)) return true;
    error = "position " + std::to_string(p.x()) + " " + std::to_string(p.y()) + " lies outside '" + Shown(name) + "' (" +
            std::to_string(w->width()) + " x " + std::to_string(w->height()) + ")";
    return false;
}

}  // namespace

bool WidgetScript::Click(const EditorLine& l, std::string& error) {
    const auto& a = l.args;
    QWidget* w = Find(a[0], error);
    if (!w) return false;
    // The defaults are the ButtonSpot, the left button and no modifier.
    QPoint p = ButtonSpot(w);
    Qt::MouseButton b = Qt::LeftButton;
    Qt::KeyboardModifiers mods;
    size_t i = 1;
    // A position is read only when the second argument is a number. "click W.b 5 5 right ctrl"
    // sets p=(5,5), then i=3, the button takes i to 4 and the modifier to 5, the size of the line.
    if (a.size() >= 3 && ReadInt(a[1])) {
        if (!ReadPoint(a, 1, p, error)) return false;
        i = 3;
    }
    if (i < a.size() && ButtonNamed(a[i])) b = *ButtonNamed(a[i++]);
    if (i < a.size() && ModifierNamed(a[i])) mods = *ModifierNamed(a[i++]);
    // Leftover arguments, such as a second modifier or a misspelled button, fail before any event
    // is sent.
    if (i != a.size()) {
        error = "expected 'click NAME [X Y] [left|right|middle] [shift|ctrl|alt]'";
        return false;
    }
    if (!Reachable(w, p, a[0], error)) return false;
    QTest::mouseClick(w, b, mods, p);
    return true;
}

bool WidgetScript::PressRelease(const EditorLine& l, std::string& error) {
    const auto& a = l.args;
    QWidget* w = Find(a[0], error);
    QPoint p;
    if (!w || !ReadPoint(a, 1, p, error)) return false;
    const auto b = ButtonNamed(a[3]);
    if (!b) {
        error = "expected left, right or middle";
        return false;
    }
    if (!Reachable(w, p, a[0], error)) return false;
    if (l.verb == "press") {
        // held_ records the pressed buttons for later move lines. A release clears only its own
        // bit: press left, press right, release left leaves right held.
        held_ |= *b;
        QTest::mousePress(w, *b, {}, p);
    } else {
        held_ &= ~Qt::MouseButtons(*b);
        QTest::mouseRelease(w, *b, {}, p);
    }
    return true;
}

bool WidgetScript::Move(const EditorLine& l, std::string& error) {
    QWidget* w = Find(l.args[0], error);
    QPoint p;
    // No Reachable check is made here, so a drag may go past the control's edge.
    if (!w || !ReadPoint(l.args, 1, p, error)) return false;
    // Sent directly, so that the buttons held by earlier lines go with it
    // (a drag may leave the control, as the author's may).
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, held_, Qt::NoModifier);
    // sendEvent delivers the event synchronously, before the line returns.
    QApplication::sendEvent(w, &e);
    return true;
}

bool WidgetScript::KeyIn(const EditorLine& l, std::string& error) {
    const auto& a = l.args;
    QWidget* w = Find(a[0], error);
    if (!w) return false;
    // The key must be known to KeyFromName and also have a case in QtKey.
    const auto key = KeyFromName(a[1]);
    const auto qt = key ? QtKey(*key) : std::nullopt;
    if (!qt || (a[2] != "down" && a[2] != "up")) {
        error = "expected 'keyin NAME KEY down|up'";
        return false;
    }
    // There is no tap form here. Each line sends exactly one press or one release to the control.
    if (a[2] == "down") QTest::keyPress(w, *qt);
    else QTest::keyRelease(w, *qt);
    return true;
}

}  // namespace rw
