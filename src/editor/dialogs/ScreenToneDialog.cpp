/*
 * Sets the editor's screen tone with three colour bars of 0..100 percent in steps of 5 and a speed
 * bar of 1..60. Any change of any bar sends all four values to the session's SetTone. OK only
 * hides the dialog, so the same object keeps its bar positions for the next showing. It is centred
 * on its parent once, when made.
 */
#include "editor/dialogs/ScreenToneDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "editor/main/EditorSession.h"

namespace rw {

namespace {

// Single and page steps are equal, so arrow keys and clicks on the bar move by the same amount;
// the value is set after the range, so it lies within it.
QSlider* Bar(QWidget* parent, const char* name, int lo, int hi, int step, int start) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(lo, hi);
    s->setSingleStep(step);
    s->setPageStep(step);
    s->setValue(start);
    s->setMinimumWidth(200);
    return s;
}

}  // namespace

ScreenToneDialog::ScreenToneDialog(EditorSession& s, QWidget* parent) : QDialog(parent), s_(s) {
    setObjectName(QStringLiteral("Tscreentone"));
    setWindowTitle(QStringLiteral("Fényerő"));
    auto* grid = new QGridLayout;
    struct Row { const char* label; const char* bar; const char* perc; QSlider** slot; };
    const Row rows[3] = {{"Red", "trackR", "rperc", &red_}, {"Green", "trackG", "gperc", &green_},
                         {"Blue", "trackB", "bperc", &blue_}};
    int r = 0;
    for (const Row& row : rows) {
        // The colour bars start at 100 and move by 5, so they have 21 positions.
        QSlider* bar = Bar(this, row.bar, 0, 100, 5, 100);
        bar->setTickPosition(QSlider::TicksBelow);
        bar->setTickInterval(5);
        *row.slot = bar;
        // The percentage keeps its text.
        auto* perc = new QLabel(QStringLiteral("100%"), this);
        perc->setObjectName(QString::fromLatin1(row.perc));
        grid->addWidget(new QLabel(QString::fromLatin1(row.label), this), r, 0);
        grid->addWidget(bar, r, 1, 1, 3);
        grid->addWidget(perc, r, 4);
        ++r;
    }
    // Speed starts at 10 and moves by 2: one click up from 10 gives 12.
    speed_ = Bar(this, "trackSpd", 1, 60, 2, 10);
    grid->addWidget(new QLabel(QStringLiteral("Speed"), this), r, 0);
    grid->addWidget(speed_, r, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Slow"), this), r + 1, 1);
    auto* fast = new QLabel(QStringLiteral("Fast"), this);
    fast->setAlignment(Qt::AlignRight);
    grid->addWidget(fast, r + 1, 3);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The values are set inside Bar before these connections are made, so building the dialog
    // calls no SetTone.
    for (QSlider* bar : {red_, green_, blue_, speed_})
        connect(bar, &QSlider::valueChanged, this, &ScreenToneDialog::Changed);
    // Hiding instead of closing keeps the dialog and its values for the next showing.
    connect(ok, &QPushButton::clicked, this, &QDialog::hide);
    // The size is fixed by the layout first, so the centring below uses the real width and height.
    adjustSize();
    // Made once, in the middle of the main window.
    if (parent) {
        const QPoint centre = parent->mapToGlobal(parent->rect().center());
        // A parent centred at (800, 450) and a dialog of 300 × 200 give a top-left corner of (650,
        // 350).
        move(centre - QPoint(width() / 2, height() / 2));
    }
}

void ScreenToneDialog::Changed() { s_.SetTone(red_->value(), green_->value(), blue_->value(), speed_->value()); }

}  // namespace rw

#include "moc_ScreenToneDialog.cpp"
