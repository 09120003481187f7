/*
 * Lists the animations and edits the name, end switch and draw order of the one selected; the
 * selection is stored in the session's tool state. Each change copies the selected record, changes
 * one field and pushes an EditAnimation command to the database document. As a document listener,
 * recordChanged refreshes the affected list line and, for the selected animation, the controls and
 * the animation dialog. Open must run first: it registers the listener, sets animEditorShown and
 * makes the database stack active, and done undoes that. The frameDone signal drives the preview.
 */
#include "editor/dialogs/AnimEditor.h"

#include <QKeyEvent>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QUndoGroup>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "common/Text.h"
#include "edit/DatabaseDocument.h"
#include "edit/EditRecord.h"
#include "edit/RecordText.h"
#include "editor/dialogs/AnimDialog.h"
#include "editor/main/Ask.h"
#include "editor/main/EditorSession.h"
#include "world/GameData.h"

namespace rw {

namespace {

constexpr int kPreviewSize = 96;

// Names are stored in Cp1250 and converted to UTF-8 for display.
QString Line(int n, const AnimationRecord& a) { return QString::fromStdString(Cp1250ToUtf8(NumberedLine(n, a.name.str()))); }

// Whether the switch and variable naming dialog shows.
bool NamingShown() {
    // The naming dialog is found among the visible top-level windows by its object name.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Tkapcsolok") && w->isVisible()) return true;
    return false;
}

}  // namespace

AnimEditor::AnimEditor(EditorSession& s, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), s_(s) {
    setObjectName(QStringLiteral("TAnimEditor"));
    setWindowTitle(QStringLiteral("AnimEditor"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("AnimNames"));
    name_ = new QLineEdit(QStringLiteral("Name"), this);
    name_->setObjectName(QStringLiteral("aniname"));
    name_->setMaxLength(20);
    switchTo_ = new QLineEdit(QStringLiteral("0"), this);
    switchTo_->setObjectName(QStringLiteral("swto"));
    switchTo_->setMaxLength(3);
    order_ = new QComboBox(this);
    order_->setObjectName(QStringLiteral("rajzord"));
    order_->addItem(QStringLiteral("Event után"));
    order_->addItem(QStringLiteral("Event előtt"));
    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setFixedSize(kPreviewSize, kPreviewSize);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setStyleSheet(QStringLiteral("background: black"));
    preview_->setToolTip(QStringLiteral("Előnézet: a kijelölt animáció a sebességével"));
    previewFrame_ = new QLabel(this);
    previewFrame_->setObjectName(QStringLiteral("previewframe"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Animációk listája"), this));
    left->addWidget(list_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Animáció neve"), name_);
    form->addRow(QStringLiteral("Váltás a végén (id)"), switchTo_);
    form->addRow(QStringLiteral("Kirajzolási sorrend"), order_);
    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addWidget(preview_, 0, Qt::AlignHCenter);
    right->addWidget(previewFrame_, 0, Qt::AlignHCenter);
    right->addStretch();
    right->addWidget(ok, 0, Qt::AlignRight);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    // Row r stands for animation r + 1; the "<n>" placeholders stay for numbers with no record.
    for (int n = 1; n <= kAnimationCount; ++n) list_->addItem(QStringLiteral("<%1>").arg(n));
    // A click or the keys select; the list taking the focus does not.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> items = list_->selectedItems();
        if (!items.isEmpty()) Select(list_->row(items.first()));
    });
    connect(name_, &QLineEdit::textEdited, this, &AnimEditor::NameEdited);
    // Ending the name edit closes the undo step, so the next typing starts a new one, and then
    // refreshes all lines.
    connect(name_, &QLineEdit::editingFinished, this, [this] {
        if (s_.started()) s_.database().stack().breakMerge();
        FillLines();
    });
    connect(switchTo_, &QLineEdit::editingFinished, this, &AnimEditor::SwitchLeft);
    connect(order_, &QComboBox::activated, this, &AnimEditor::OrderChosen);
    connect(ok, &QPushButton::clicked, this, &AnimEditor::Ok);
    connect(&s_, &EditorSession::frameDone, this, &AnimEditor::Tick);

    resize(420, 360);
}

AnimEditor::~AnimEditor() {
    if (listening_ && s_.started()) s_.database().removeListener(this);
}

bool AnimEditor::Open(QWidget* view) {
    // Returns true when already open and false when no session has started.
    if (!s_.started() || isVisible()) return isVisible();
    if (s_.tools().panels.eventWindowEvent != -1 || NamingShown()) return false;
    // The listener is added once and kept for the window's life; the destructor removes it.
    if (!listening_) {
        s_.database().addListener(this);
        listening_ = true;
    }
    s_.EditTools([](ToolState& t) { t.panels.animEditorShown = true; });
    // Edits go to the database's stack while the window shows.
    s_.undoGroup()->setActiveStack(s_.databaseStack());
    FillLines();
    FillControls();
    // Over the 3D view: the main window's corner, the view's place in it and
    // half of what the frame adds around the client area.
    QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    if (main && view) {
        const QRect frame = main->frameGeometry();
        const QPoint at = view->mapTo(main, QPoint(0, 0));
        // Half the difference between the frame and client sizes is the border: an 816-pixel frame
        // around an 800-pixel client adds 8, then 20 more go down.
        move(frame.left() + at.x() + std::abs(frame.width() - main->width()) / 2,
             frame.top() + at.y() + std::abs(frame.height() - main->height()) / 2 + 20);
    }
    show();
    raise();
    activateWindow();
    // bottom() + 1 is the first pixel under the frame, so the dialog sits 10 pixels below it.
    s_.animDialog().ShowAt(QPoint(frameGeometry().left(), frameGeometry().bottom() + 1 + 10));
    return true;
}

void AnimEditor::done(int result) {
    // A dirty database is read back only when the window is closed without OK; OK saves first and
    // accepts, so nothing is reloaded then.
    if (result != QDialog::Accepted && s_.started() && s_.database().isDirty()) {
        // Any close but OK drops the changes made since the last save.
        const SaveResult r = s_.database().reload();
        if (!r.ok)
            s_.ask().Inform(windowTitle(), QStringLiteral("Az adatbázis nem olvasható vissza: ") +
                                               QString::fromStdString(Cp1250ToUtf8(r.message)));
    }
    if (s_.started()) {
        s_.animDialog().hide();
        s_.EditTools([](ToolState& t) { t.panels.animEditorShown = false; });
        // The map's stack becomes active again only in editor mode.
        if (s_.editorMode()) s_.undoGroup()->setActiveStack(s_.mapStack());
    }
    QDialog::done(result);
}

void AnimEditor::keyPressEvent(QKeyEvent* e) {
    // Ctrl+Z and Ctrl+Y in this window act on the database's steps (the
    // main window's menu keys do not reach a window of its own; the boxes
    // keep their own undo of what is typed).
    if (s_.started() && e->matches(QKeySequence::Undo)) {
        s_.undoGroup()->undo();
        return;
    }
    // Ctrl+Y is checked on its own because the platform's Redo key can differ from it.
    if (s_.started() && (e->matches(QKeySequence::Redo) || e->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y))) {
        s_.undoGroup()->redo();
        return;
    }
    QDialog::keyPressEvent(e);
}

void AnimEditor::Ok() {
    QString why;
    // Only a successful save accepts, which leads to done with Accepted and no reload.
    if (!s_.SaveDatabase(why)) {
        // The edits stay, and so does the window.
        s_.ask().Inform(windowTitle(), QStringLiteral("Az adatbázis nem menthető: ") + why);
        return;
    }
    accept();
}

const AnimationRecord* AnimEditor::Selected() const {
    if (!s_.started()) return nullptr;
    // Yields null when the selected number has no record, for example 0 before any selection;
    // every caller checks for null.
    return s_.database().db().animation(s_.tools().panels.selectedAnimation);
}

void AnimEditor::Push(const AnimationRecord& next) {
    const int n = s_.tools().panels.selectedAnimation;
    // The command carries the whole record for the currently selected number, not only the changed
    // field.
    s_.database().push(std::make_unique<EditAnimation>(s_.database(), n, next));
}

void AnimEditor::recordChanged(DbTable table, int number) {
    // Keeps number in 1..kAnimationCount, so list_->item(number - 1) stays inside the list.
    if (table != DbTable::Animation || number < 1 || number > kAnimationCount) return;
    if (const AnimationRecord* a = s_.database().db().animation(number))
        if (QListWidgetItem* item = list_->item(number - 1)) item->setText(Line(number, *a));
    if (number == s_.tools().panels.selectedAnimation) {
        FillControls();
        s_.animDialog().Refresh();
    }
}

void AnimEditor::FillLines() {
    if (!s_.started()) return;
    for (int n = 1; n <= kAnimationCount; ++n)
        if (const AnimationRecord* a = s_.database().db().animation(n)) list_->item(n - 1)->setText(Line(n, *a));
}

void AnimEditor::FillControls() {
    const AnimationRecord* a = Selected();
    if (!a) return;
    filling_ = true;
    const QString name = QString::fromStdString(Cp1250ToUtf8(a->name.str()));
    // setText would move the caret to the end, so the name box is written only when it differs;
    // typing in it raises this refill through the pushed edit.
    if (name_->text() != name) name_->setText(name);
    // The end-switch box is committed only when editing ends, so it is not overwritten while it
    // has the focus.
    if (!switchTo_->hasFocus()) switchTo_->setText(QString::number(a->next));
    // Only two draw orders are listed, so a stored 5 shows as the second entry.
    order_->setCurrentIndex(std::clamp(int(a->drawOrder), 0, 1));
    filling_ = false;
    ShowFrame();
}

void AnimEditor::Select(int row) {
    if (filling_ || !s_.started() || row < 0) return;
    const int n = row + 1;
    const AnimationRecord* found = s_.database().db().animation(n);
    if (!found) return;
    // The record is copied because the steps below can write into the database and change what the
    // pointer shows.
    const AnimationRecord a = *found;
    // Closing the merge keeps edits to the new selection out of the previous animation's undo
    // step.
    s_.database().stack().breakMerge();
    // Its sheet into the picker first, so that showing it does not write
    // the sheet shown before into it.
    s_.ShowSheet(a.sheet);
    s_.EditTools([&](ToolState& t) {
        t.panels.selectedAnimation = n;
        // The tools take its rectangle and light and store them back.
        t.sel = TileSelection{uint16_t(a.left), uint16_t(a.top), uint16_t(a.right), uint16_t(a.bottom)};
        t.DrawSelectRect();
        // Tracks 0, 1 and 2 take the light's red, green and blue.
        t.SetTrack(0, a.lightR);
        t.SetTrack(1, a.lightG);
        t.SetTrack(2, a.lightB);
    });
    // The preview starts again from the first frame with a full timer.
    frame_ = 0;
    timer_ = 1000;
    FillControls();
    s_.animDialog().Refresh();
}

void AnimEditor::NameEdited(const QString& text) {
    const AnimationRecord* a = Selected();
    if (!a) return;
    AnimationRecord next = *a;
    // SetAnimationName returns the name as stored; if it differs from the text, the box is
    // rewritten and the caret is kept inside the new length, so caret 5 in "Abcdef" stays at 5 in
    // "abcdef".
    const QString lower = QString::fromStdString(Cp1250ToUtf8(SetAnimationName(next, Utf8ToCp1250(text.toStdString()))));
    if (lower != text) {
        const int caret = name_->cursorPosition();
        name_->setText(lower);
        name_->setCursorPosition(std::min(caret, int(lower.size())));
    }
    // Each keystroke pushes an edit; consecutive ones can merge until editing ends and closes the
    // step.
    Push(next);
}

void AnimEditor::SwitchLeft() {
    const AnimationRecord* a = Selected();
    if (!a) return;
    // ReadSwitchTo turns the typed text into a number, and the box then shows that number.
    const int v = ReadSwitchTo(Utf8ToCp1250(switchTo_->text().toStdString()));
    switchTo_->setText(QString::number(v));
    AnimationRecord next = *a;
    next.next = uint16_t(v);
    Push(next);
    // The step is closed at once, so a later edit is never merged into it.
    s_.database().stack().breakMerge();
}

void AnimEditor::OrderChosen(int index) {
    const AnimationRecord* a = Selected();
    if (filling_ || !a || index < 0) return;
    AnimationRecord next = *a;
    next.drawOrder = uint8_t(index);
    Push(next);
}

// ---- the preview --------------------------------------------------------------

void AnimEditor::Tick(int masterTik) {
    if (!isVisible()) return;
    const AnimationRecord* a = Selected();
    if (!a) return;
    // As a cell plays it, but starting over after the last frame.
    timer_ -= AnimationTimerStep(*a, masterTik);
    if (timer_ <= 0) {
        timer_ += 1000;
        // A frame count of 0 plays as one frame.
        if (++frame_ >= std::max<int>(a->frames, 1)) frame_ = 0;
        ShowFrame();
    }
}

void AnimEditor::ShowFrame() {
    const AnimationRecord* a = Selected();
    if (!a) return;
    const int frames = std::max<int>(a->frames, 1);
    if (frame_ >= frames) frame_ = 0;
    previewFrame_->setText(QStringLiteral("%1 / %2").arg(frame_ + 1).arg(frames));
    const QString path = s_.sheetFile(a->sheet);
    // The sheet is loaded and keyed only when its path changes.
    if (path != sheetPath_) {
        sheetPath_ = path;
        // The sheets' key colour shows what is behind, as in the game.
        sheet_ = QImage(path).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < sheet_.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(sheet_.scanLine(y));
            for (int x = 0; x < sheet_.width(); ++x)
                if ((line[x] & 0xFFFFFF) == 0x800080) line[x] = 0;
        }
    }
    // The frame's tiles: the rectangle moved right by its width per frame.
    const int w = std::abs(a->right - a->left) + 1, h = std::abs(a->bottom - a->top) + 1;
    const QRect src(16 * (std::min(a->left, a->right) + frame_ * w), 16 * std::min(a->top, a->bottom), 16 * w, 16 * h);
    QPixmap shown(kPreviewSize, kPreviewSize);
    shown.fill(Qt::black);
    // A missing sheet or a rectangle over 64 tiles leaves the preview black.
    if (!sheet_.isNull() && w > 0 && h > 0 && w <= 64 && h <= 64) {
        QPainter p(&shown);
        // The cut is scaled to fit 96 pixels with its aspect kept and centred: 48×16 becomes 96×32
        // at y = 32.
        const QSize fit = QSize(src.width(), src.height()).scaled(kPreviewSize, kPreviewSize, Qt::KeepAspectRatio);
        p.drawImage(QRect(QPoint((kPreviewSize - fit.width()) / 2, (kPreviewSize - fit.height()) / 2), fit), sheet_, src);
    }
    preview_->setPixmap(shown);
}

}  // namespace rw

#include "moc_AnimEditor.cpp"
