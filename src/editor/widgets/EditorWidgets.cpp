/*
 * Builds the editor's small widgets. RadioGroup lays its radio buttons out column by column and
 * sends both clicks and selection from code through setItemIndex, which records index_ and calls
 * onClick only when the index changes. MouseLayer passes press, move and release events on to
 * whichever callbacks are set. ToolPicture paints a lettered 24 x 24 square for a picture number,
 * and PictureButton puts that square on a flat tool button.
 */
#include "editor/widgets/EditorWidgets.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <iterator>

namespace rw {

RadioGroup::RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(title, parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(0);
    group_ = new QButtonGroup(this);
    // Rows are the ceiling of items over columns: 5 items in 2 columns give 3 rows, so items 0 to
    // 2 fill column 0 and items 3 and 4 fill column 1.
    const int rows = (int(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setFocusPolicy(Qt::NoFocus);
        // Items run down the first column, then the next.
        grid->addWidget(b, i % rows, i / rows);
        // The button's id is its item index, so the id from idClicked can be passed straight to
        // setItemIndex.
        group_->addButton(b, i);
        buttons_.push_back(b);
    }
    // Clicks go through setItemIndex, so clicking the item that is already selected does not run
    // onClick again.
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { setItemIndex(id); });
}

QString RadioGroup::itemText(int i) const {
    return i >= 0 && i < count() ? buttons_[size_t(i)]->text() : QString();
}

void RadioGroup::setItemIndexQuiet(int i) {
    // Only -1 through count() - 1 are accepted; any other value leaves the selection and index_ as
    // they are.
    if (i < -1 || i >= count()) return;
    index_ = i;
    if (i >= 0) {
        buttons_[size_t(i)]->setChecked(true);
    } else {
        // An exclusive QButtonGroup keeps its checked button checked, so exclusivity is turned off
        // while every button is cleared and turned back on afterwards.
        group_->setExclusive(false);
        for (auto* b : buttons_) b->setChecked(false);
        group_->setExclusive(true);
    }
}

void RadioGroup::setItemIndex(int i) {
    if (i < -1 || i >= count()) return;
    // This is computed before setItemIndexQuiet overwrites index_.
    const bool changed = i != index_;
    setItemIndexQuiet(i);
    if (changed && onClick) onClick();
}

void MouseLayer::mousePressEvent(QMouseEvent* e) {
    // The position is rounded to whole pixels in the layer's own coordinates; an unset callback
    // means the event does nothing.
    if (onDown) onDown(e->button(), e->position().toPoint());
}

void MouseLayer::mouseMoveEvent(QMouseEvent* e) {
    if (onMove) onMove(e->position().toPoint());
}

void MouseLayer::mouseReleaseEvent(QMouseEvent* e) {
    if (onUp) onUp(e->button(), e->position().toPoint(), e->modifiers());
}

QPixmap ToolPicture(int n) {
    // 0..13 are pairs of states (chipset, charset, event mode, blocking,
    // ladder, camera facing, animation sheet); the rest stand alone.
    static const char* const kLetters[] = {"C", "C", "H", "H", "E", "E", "B", "B", "L", "L", "K", "K", "A", "A",
                                           "V", "M", "S", "P", "T", "R"};
    static const bool kOn[] = {false, true, false, true, false, true, false, true, false, true, true, false, false, true,
                               false, false, false, false, false, false};
    // Both tables have the same length, so this one check guards both lookups.
    const bool valid = n >= 0 && n < int(std::size(kLetters));
    const bool on = valid && kOn[n];
    QPixmap p(24, 24);
    p.fill(on ? QColor(250, 210, 60) : QColor(170, 170, 170));
    QPainter g(&p);
    g.setPen(on ? QColor(120, 60, 0) : QColor(60, 60, 60));
    g.drawRect(0, 0, 23, 23);
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(14);
    g.setFont(f);
    // An out-of-range number, such as 25 or -1, draws "?" on the grey fill.
    g.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, valid ? kLetters[n] : "?");
    return p;
}

QToolButton* PictureButton(QWidget* parent, const char* name, const QString& hint, int picture) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    b->setIconSize(QSize(24, 24));
    b->setFocusPolicy(Qt::NoFocus);
    // A negative picture number leaves the button without an icon.
    if (picture >= 0) b->setIcon(QIcon(ToolPicture(picture)));
    // 28 x 28 leaves a 2-pixel margin around the 24 x 24 icon.
    b->resize(28, 28);
    return b;
}

}  // namespace rw

#include "moc_EditorWidgets.cpp"
