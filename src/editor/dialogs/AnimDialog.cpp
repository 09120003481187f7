/*
 * A small tool window that edits one frame count and one speed, either the template's or, while
 * the animation editor shows, those of the animation selected there. User edits go through the
 * session's EditTools to the ToolState setters, and each toolsChanged signal calls Refresh, which
 * writes the current values back into the boxes. The filling_ flag is set while Refresh writes to
 * the boxes, so the two edit handlers ignore anything raised then.
 */
#include "editor/dialogs/AnimDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "edit/DatabaseDocument.h"
#include "editor/main/EditorSession.h"
#include "world/GameData.h"

namespace rw {

const char* const AnimDialog::kSpeeds[11] = {"Leglassabb", "Lassabb",     "Lassú",       "Normál",
                                             "Gyors",      "Gyorsabb",    "Gyorsabb +1", "Gyorsabb +2",
                                             "Gyorsabb +3", "Gyorsabb +4", "Leggyorsabb"};

// The window flags keep a title bar but leave out the usual frame buttons, and the window stays
// above the others.
AnimDialog::AnimDialog(EditorSession& s, QWidget* parent) : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint), s_(s) {
    setObjectName(QStringLiteral("Tanimform"));
    setWindowTitle(QStringLiteral("animform"));
    frames_ = new QLineEdit(QStringLiteral("1"), this);
    frames_->setObjectName(QStringLiteral("animframeinput"));
    frames_->setMaxLength(2);
    speed_ = new QComboBox(this);
    speed_->setObjectName(QStringLiteral("animationspeedinput"));
    speed_->setEditable(true);
    for (const char* t : kSpeeds) speed_->addItem(QString::fromUtf8(t));
    // The fourth speed name is selected until Refresh shows a stored speed.
    speed_->setCurrentIndex(3);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Frame-k"), frames_);
    form->addRow(QStringLiteral("Sebesség"), speed_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(frames_, &QLineEdit::textEdited, this, &AnimDialog::FramesEdited);
    connect(speed_, &QComboBox::activated, this, &AnimDialog::SpeedChosen);
    connect(ok, &QPushButton::clicked, this, &QDialog::hide);
    connect(&s_, &EditorSession::toolsChanged, this, &AnimDialog::Refresh);
    adjustSize();
}

void AnimDialog::ShowAt(const QPoint& topLeft) {
    Refresh();
    move(topLeft);
    show();
    raise();
}

void AnimDialog::FramesEdited(const QString& text) {
    if (filling_) return;
    bool ok = false;
    int n = text.trimmed().toInt(&ok);
    // Text that is no number, such as a lone "-", changes nothing; with two characters allowed,
    // "-5" or "0" is clamped to 1 and the box is rewritten.
    if (!ok) return;   // not a number: nothing happens
    if (n < 1) {
        n = 1;
        frames_->setText(QStringLiteral("1"));
    }
    s_.EditTools([n](ToolState& t) { t.SetFrameCount(n); });
}

void AnimDialog::SpeedChosen(int index) {
    if (filling_ || index < 0) return;
    s_.EditTools([index](ToolState& t) { t.SetSpeed(index); });
}

void AnimDialog::Refresh() {
    if (!s_.started()) return;
    const ToolState& t = s_.tools();
    int frames = t.tmpl.frameCount, speed = t.tmpl.speed;
    if (t.panels.animEditorShown) {
        const AnimationRecord* a =
            t.panels.selectedAnimation > 0 ? s_.database().db().animation(t.panels.selectedAnimation) : nullptr;
        // Selected number 0, or a number with no record, returns before filling_ is set.
        if (!a) return;   // nothing selected: the boxes keep what they show
        frames = a->frames;
        speed = a->speed;
    }
    filling_ = true;
    bool shown = false;
    const int typed = frames_->text().trimmed().toInt(&shown);
    // The box is rewritten only when it does not already show the value, so a box showing " 3" for
    // frame count 3 is left alone while typing; a stored 0 shows as 1.
    if (!shown || typed != std::max(frames, 1)) frames_->setText(QString::number(std::max(frames, 1)));
    // A stored speed outside the 11 entries, such as 11 or -1, leaves the combo as it is.
    if (speed >= 0 && speed < speed_->count() && speed_->currentIndex() != speed) speed_->setCurrentIndex(speed);
    filling_ = false;
}

}  // namespace rw

#include "moc_AnimDialog.cpp"
