/*
 * Edits the database's heroes: a fixed list of numbered lines, plus boxes for the selected hero's
 * name, HP, MP, level and face. Each typed change copies the stored hero, applies the text and
 * pushes an EditHero through Push, using the box's field as the merge key. recordChanged keeps the
 * list line up to date, and for changes that are not the dialog's own it refreshes the boxes too.
 */
#include "editor/dialogs/HeroEditor.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "common/Text.h"
#include "edit/EditRecord.h"
#include "edit/RecordText.h"
#include "editor/dialogs/GraphicsListDialog.h"
#include "editor/main/EditorSession.h"

namespace rw {

namespace {

QString Utf(const std::string& cp1250) { return QString::fromStdString(Cp1250ToUtf8(cp1250)); }
std::string Cp(const QString& s) { return Utf8ToCp1250(s.toStdString()); }

QLineEdit* Box(QWidget* parent, const char* name, const char* text) {
    auto* e = new QLineEdit(QString::fromLatin1(text), parent);
    e->setObjectName(QString::fromLatin1(name));
    // Every box takes at most 20 characters.
    e->setMaxLength(20);
    return e;
}

}  // namespace

HeroEditor::HeroEditor(EditorSession& s, QWidget* parent) : DatabaseDialog(s, parent) {
    setObjectName(QStringLiteral("Thosform"));
    setWindowTitle(QStringLiteral("Hősök"));
    auto* listBox = new QGroupBox(QStringLiteral("Hős lista"), this);
    list_ = new QListWidget(listBox);
    list_->setObjectName(QStringLiteral("hlista"));
    for (int n = 1; n <= kHeroCount; ++n) list_->addItem(QStringLiteral("<%1> ").arg(n));
    (new QVBoxLayout(listBox))->addWidget(list_);

    auto* details = new QGroupBox(QStringLiteral("Részletek"), this);
    name_ = Box(details, "heroname", "");
    // These starting texts show until a hero is selected and FillBoxes replaces them.
    hp_ = Box(details, "herohp", "400");
    mp_ = Box(details, "heromp", "0");
    level_ = Box(details, "herolv", "1");
    face_ = new ClickPicture(details, 96, [this] { PickFace(); });
    face_->setObjectName(QStringLiteral("faces"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Név"), name_);
    form->addRow(QStringLiteral("HP"), hp_);
    form->addRow(QStringLiteral("MP"), mp_);
    form->addRow(QStringLiteral("Szint"), level_);
    auto* detailLayout = new QHBoxLayout(details);
    detailLayout->addLayout(form);
    detailLayout->addWidget(face_, 0, Qt::AlignTop);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(listBox);
    layout->addWidget(details, 1);
    list_->setFixedWidth(150);
    resize(470, 200);

    const std::pair<QLineEdit*, Field> boxes[] = {{name_, Name}, {hp_, Hp}, {mp_, Mp}, {level_, Level}};
    for (auto [box, field] : boxes) {
        WatchBox(box);
        // The field is captured as f because a structured binding cannot be captured directly
        // before C++20; each box reports its own field.
        connect(box, &QLineEdit::textEdited, this, [this, f = field](const QString& t) { Edited(f, t); });
    }
    connect(list_, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_) FillBoxes();
    });
}

int HeroEditor::selected() const {
    const int row = list_->currentRow();
    // Rows start at 0 and heroes at 1: row 0 is hero 1. No row, or one out of range, gives 0,
    // which means none.
    return row >= 0 && row < kHeroCount ? row + 1 : 0;
}

HeroRecord* HeroEditor::hero() { return selected() ? s_.database().db().hero(selected()) : nullptr; }

void HeroEditor::Fill() {
    filling_ = true;
    // Rewrites every line's text under filling_, so no row change from here reaches FillBoxes
    // before the explicit call below.
    for (int n = 1; n <= kHeroCount; ++n)
        list_->item(n - 1)->setText(Utf(NumberedLine(n, s_.database().db().hero(n)->name.str())));
    filling_ = false;
    FillBoxes();
}

void HeroEditor::FillBoxes() {
    const HeroRecord* h = hero();
    if (!h) return;   // the boxes keep what they show
    filling_ = true;
    name_->setText(Utf(h->name.str()));
    hp_->setText(QString::number(h->hpMax));
    mp_->setText(QString::number(h->mpMax));
    level_->setText(QString::number(h->level));
    face_->ShowFile(s_, "faceset/", h->face.str());
    filling_ = false;
}

void HeroEditor::Edited(Field f, const QString& text) {
    const HeroRecord* h = hero();
    if (filling_ || !h) return;   // with no hero selected typing changes nothing
    HeroRecord r = *h;
    const std::string t = Cp(text);
    bool ok = true;
    switch (f) {
        case Name: r.name.set(t); break;
        // The Set…Text helpers return false for text they do not take. Nothing is then pushed, and
        // the box keeps what was typed.
        case Hp: ok = SetHeroHpText(r, t); break;
        case Mp: ok = SetHeroMpText(r, t); break;
        case Level: ok = SetHeroLevelText(r, t); break;
        case Face: r.face.set(t); break;
    }
    // Passing f as the field makes the typing in one box merge into one undo step until another
    // box is edited.
    if (ok) Push(std::make_unique<EditHero>(s_.database(), selected(), r), f);
}

void HeroEditor::PickFace() {
    const HeroRecord* h = hero();
    if (!h) return;
    const int n = selected();
    // The list is modal; the hero number is taken before it opens, so the pick is checked against
    // the same hero afterwards.
    const std::string chosen = GraphicsListDialog::Choose(s_, this, "faceset/*.bmp", "faceset", h->face.str());
    // The hero may have gone while the list showed (an undo cannot reach it, but be sure).
    if (n != selected() || !hero()) return;
    HeroRecord r = *hero();
    r.face.set(chosen);
    // Uses Face as the merge key. The picture is shown directly because recordChanged skips the
    // boxes while pushing() is true.
    Push(std::make_unique<EditHero>(s_.database(), n, r), Face);
    face_->ShowFile(s_, "faceset/", r.face.str());
}

void HeroEditor::recordChanged(DbTable table, int number) {
    // Ignores other tables and hero numbers outside 1 to kHeroCount.
    if (table != DbTable::Hero || number < 1 || number > kHeroCount) return;
    filling_ = true;
    list_->item(number - 1)->setText(Utf(NumberedLine(number, s_.database().db().hero(number)->name.str())));
    filling_ = false;
    // The dialog's own edit already shows in its box; an undo does not.
    if (number == selected() && !pushing()) FillBoxes();
}

}  // namespace rw

#include "moc_HeroEditor.cpp"
