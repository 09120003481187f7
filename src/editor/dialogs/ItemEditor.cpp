/*
 * Edits the item records of the session's game database through a list of numbered rows and boxes
 * for name, description, use script, usage and picture. Fill relabels every row and then FillBoxes
 * loads the selected record into the boxes. Each user edit copies the selected record, changes one
 * field and hands an EditItem step to Push, tagged with that field. The filling_ flag is set
 * whenever the code itself writes into the widgets, so their change signals are not taken as
 * edits. recordChanged keeps rows and boxes in step with changes made elsewhere.
 */
#include "editor/dialogs/ItemEditor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include "common/Text.h"
#include "edit/EditRecord.h"
#include "edit/RecordText.h"
#include "editor/dialogs/GraphicsListDialog.h"
#include "editor/main/EditorSession.h"
#include "editor/widgets/ScriptBox.h"
#include "script/Checker.h"

namespace rw {

namespace {
// Records hold CP1250 bytes: Utf turns them into a QString by way of UTF-8, and Cp does the
// reverse for text going back into a record.
QString Utf(const std::string& cp1250) { return QString::fromStdString(Cp1250ToUtf8(cp1250)); }
std::string Cp(const QString& s) { return Utf8ToCp1250(s.toStdString()); }
}  // namespace

// The combo's index is stored as the record's usage value, so entry k here stands for usage k.
const char* const ItemEditor::kUsages[3] = {"Általános", "Egyik hősön", "Felszerelés"};

ItemEditor::ItemEditor(EditorSession& s, QWidget* parent) : DatabaseDialog(s, parent) {
    setObjectName(QStringLiteral("Ttargylistak"));
    setWindowTitle(QStringLiteral("Tárgyak"));
    Build();
    connect(list_, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_) FillBoxes();
    });
    connect(name_, &QLineEdit::textEdited, this, [this] { Edited(Name); });
    // textChanged also fires on setPlainText in FillBoxes, which is why Edited checks filling_.
    connect(desc_, &QPlainTextEdit::textChanged, this, [this] { Edited(Description); });
    // The script is cut to kScriptLength before it is stored, so no longer text reaches the record
    // from this box.
    connect(script_, &ScriptBox::edited, this, [this] {
        LimitScript();
        Edited(Script);
    });
    // activated fires only on a user's choice, not on setCurrentIndex, so refilling never pushes a
    // usage step.
    connect(usage_, &QComboBox::activated, this, [this] { Edited(Usage); });
    for (QWidget* box : {static_cast<QWidget*>(name_), static_cast<QWidget*>(desc_),
                         static_cast<QWidget*>(script_->edit())})
        WatchBox(box);
}

void ItemEditor::Build() {
    auto* listBox = new QGroupBox(QStringLiteral("Tárgylista"), this);
    list_ = new QListWidget(listBox);
    list_->setObjectName(QStringLiteral("ilista"));
    list_->setUniformItemSizes(true);
    // Row n-1 stands for item n; the placeholder labels are replaced by Fill.
    for (int n = 1; n <= kItemCount; ++n) list_->addItem(QStringLiteral("<%1>").arg(n));
    (new QVBoxLayout(listBox))->addWidget(list_);
    list_->setFixedWidth(180);

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("itemname"));
    name_->setMaxLength(20);
    desc_ = new QPlainTextEdit(this);
    desc_->setObjectName(QStringLiteral("itemdesc"));
    desc_->setFixedHeight(64);
    picture_ = new ClickPicture(this, 48, [this] { PickPicture(); });
    picture_->setObjectName(QStringLiteral("faces"));
    auto* usageBox = new QGroupBox(QStringLiteral("Hatáskör"), this);
    usage_ = new QComboBox(usageBox);
    usage_->setObjectName(QStringLiteral("itemusaget"));
    for (const char* u : kUsages) usage_->addItem(QString::fromUtf8(u));
    (new QVBoxLayout(usageBox))->addWidget(usage_);

    auto* scriptBox = new QGroupBox(QStringLiteral("Script"), this);
    script_ = new ScriptBox(scriptBox, QStringLiteral("itemscript"), QStringLiteral("lineinfo"),
                            QStringLiteral("scriptFindings"), [this] { return s_.CheckContext(false); });
    script_->findings()->setFixedHeight(60);
    auto* scriptLayout = new QVBoxLayout(scriptBox);
    scriptLayout->addWidget(script_->edit(), 1);
    scriptLayout->addWidget(script_->lineInfo());
    scriptLayout->addWidget(script_->findings());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Név"), name_);
    form->addRow(QStringLiteral("Leírás"), desc_);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(picture_, 0, Qt::AlignHCenter);
    side->addWidget(usageBox);
    top->addLayout(side);
    auto* right = new QVBoxLayout;
    right->addLayout(top);
    right->addWidget(scriptBox, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(listBox);
    layout->addLayout(right, 1);
    resize(640, 420);
}

int ItemEditor::selected() const {
    const int row = list_->currentRow();
    // Row 0 is item 1 and row 999 is item 1000; no current row (-1) gives 0.
    return row >= 0 && row < kItemCount ? row + 1 : 0;
}

ItemRecord* ItemEditor::item() { return selected() ? s_.database().db().item(selected()) : nullptr; }

void ItemEditor::Fill() {
    filling_ = true;
    const GameDatabase& db = s_.database().db();
    for (int n = 1; n <= kItemCount; ++n) {
        // Items are indexed by their number, 1 to kItemCount, not from 0.
        const QString line = Utf(NumberedLine(n, db.items[size_t(n)].name.str()));
        QListWidgetItem* i = list_->item(n - 1);
        // A label is only rewritten when its text differs.
        if (i->text() != line) i->setText(line);
    }
    filling_ = false;
    FillBoxes();
}

// With no selection the boxes keep whatever they showed before.
void ItemEditor::FillBoxes() {
    const ItemRecord* it = item();
    if (!it) return;
    filling_ = true;
    name_->setText(Utf(it->name.str()));
    desc_->setPlainText(Utf(it->description.str()));
    script_->setText(it->useScript.str());
    // A stored usage of 3 or more shows no choice (index -1) instead of a wrong one.
    usage_->setCurrentIndex(it->usage < 3 ? it->usage : -1);
    picture_->ShowFile(s_, "items/", it->picture.str());
    filling_ = false;
}

// Pasting 260 characters with the cursor at 255 leaves the first 250 and the cursor at 250. The
// position is saved first because setPlainText moves the cursor.
void ItemEditor::LimitScript() {
    QPlainTextEdit* e = script_->edit();
    const QString t = e->toPlainText();
    if (t.size() <= kScriptLength) return;
    // What goes past the end is not taken, as a box with a length limit does.
    QTextCursor c = e->textCursor();
    const int at = std::min(c.position(), kScriptLength);
    e->setPlainText(t.left(kScriptLength));
    c = e->textCursor();
    c.setPosition(at);
    e->setTextCursor(c);
}

void ItemEditor::Edited(Field f) {
    const ItemRecord* it = item();
    if (filling_ || !it) return;
    ItemRecord r = *it;
    switch (f) {
        case Name: r.name.set(Cp(name_->text())); break;
        case Description: r.description.set(Cp(desc_->toPlainText())); break;
        case Script: r.useScript.set(script_->text()); break;
        case Usage:
            // Index -1 means the stored usage was out of range and nothing was picked; no step is
            // made.
            if (usage_->currentIndex() < 0) return;
            r.usage = uint8_t(usage_->currentIndex());
            break;
        // The picture changes only through PickPicture, which pushes its own step.
        case Picture: break;
    }
    Push(std::make_unique<EditItem>(s_.database(), selected(), r), f);
}

void ItemEditor::PickPicture() {
    const ItemRecord* it = item();
    if (!it) return;
    const int n = selected();
    // Choose can wait on the author, and the selection may change meanwhile. The item number is
    // taken beforehand, and a choice made for an item that is no longer selected is dropped.
    const std::string chosen = GraphicsListDialog::Choose(s_, this, "items/*.bmp", "items", it->picture.str());
    if (n != selected() || !item()) return;
    ItemRecord r = *item();
    r.picture.set(chosen);
    Push(std::make_unique<EditItem>(s_.database(), n, r), Picture);
    picture_->ShowFile(s_, "items/", r.picture.str());
}

void ItemEditor::recordChanged(DbTable table, int number) {
    // The script names switches, variables, heroes and items: another name
    // may change what the checker finds.
    if (table != DbTable::Animation) script_->Recheck();
    // Only an item record in 1..kItemCount has a row to relabel.
    if (table != DbTable::Item || number < 1 || number > kItemCount) return;
    filling_ = true;
    list_->item(number - 1)->setText(Utf(NumberedLine(number, s_.database().db().items[size_t(number)].name.str())));
    filling_ = false;
    // The boxes are refilled only for the selected item, and not while pushing() reports true, so
    // the box being typed in is not rewritten.
    if (number == selected() && !pushing()) FillBoxes();
}

}  // namespace rw

#include "moc_ItemEditor.cpp"
