/*
 * Edits switch and variable names: two radio buttons choose the kind, a page list chooses 20
 * numbers, and a box renames the selected line. Each change of the box is pushed as a rename step
 * of the database, and recordChanged, which also runs on undo, updates the shown line, the name
 * index and the warning. There is one NameIndex per kind, built the first time it is needed after
 * Fill and then kept current entry by entry. `filling_` marks text the code sets itself, so
 * Renamed does not take it for typing.
 */
#include "editor/dialogs/NamingDialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/Text.h"
#include "edit/EditRecord.h"
#include "edit/RecordText.h"
#include "editor/main/EditorSession.h"

namespace rw {

namespace {
// The database stores cp1250 text, and Qt uses UTF-8; every crossing between them goes through
// these two.
QString Utf(const std::string& cp1250) { return QString::fromStdString(Cp1250ToUtf8(cp1250)); }
std::string Cp(const QString& s) { return Utf8ToCp1250(s.toStdString()); }
}  // namespace

NamingDialog::NamingDialog(EditorSession& s, QWidget* parent) : DatabaseDialog(s, parent) {
    setObjectName(QStringLiteral("Tkapcsolok"));
    setWindowTitle(QStringLiteral("Kapcsolók és változók"));
    Build();
    // Switching kind toggles both buttons; only the one turned on refills, so the list is filled
    // once.
    connect(switches_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) KindChosen();
    });
    connect(vars_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) KindChosen();
    });
    connect(pages_, &QListWidget::currentRowChanged, this, [this] {
        // Changing page refills the lines and drops the selection, because the old line number
        // belongs to another entry.
        if (!filling_) FillNames(false);
    });
    connect(names_, &QListWidget::itemClicked, this, [this] { NameClicked(); });
    connect(rename_, &QLineEdit::textChanged, this, &NamingDialog::Renamed);
    WatchBox(rename_);
}

void NamingDialog::Build() {
    switches_ = new QRadioButton(QStringLiteral("Kapcsolók"), this);
    switches_->setChecked(true);
    vars_ = new QRadioButton(QStringLiteral("Változók"), this);
    pages_ = new QListWidget(this);
    pages_->setObjectName(QStringLiteral("swpage"));
    pages_->setUniformItemSizes(true);
    for (int p = 0; p < kPages; ++p) pages_->addItem(Utf(NamePageLine(p)));
    pages_->setCurrentRow(0);
    pages_->setFixedWidth(120);
    names_ = new QListWidget(this);
    names_->setObjectName(QStringLiteral("swname"));
    names_->setUniformItemSizes(true);
    // Twenty empty items, made once; FillNames only rewrites their text, so item(i) exists for
    // every i below kPageSize.
    for (int i = 0; i < kPageSize; ++i) names_->addItem(QString());
    rename_ = new QLineEdit(this);
    rename_->setObjectName(QStringLiteral("rename"));
    // 25 is the capacity of the ShortStr<25> the name is stored in.
    rename_->setMaxLength(25);
    warning_ = new QLabel(this);
    warning_->setObjectName(QStringLiteral("figyi"));
    warning_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    warning_->setFixedSize(16, 16);
    // Hidden until Warn finds another entry with the same name.
    warning_->hide();

    auto* kinds = new QHBoxLayout;
    kinds->addWidget(switches_);
    kinds->addWidget(vars_);
    kinds->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(pages_);
    lists->addWidget(names_, 1);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Név"), this));
    nameRow->addWidget(rename_, 1);
    nameRow->addWidget(warning_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kinds);
    layout->addLayout(lists, 1);
    layout->addLayout(nameRow);
    resize(420, 440);
}

bool NamingDialog::variables() const { return vars_->isChecked(); }

int NamingDialog::selectedNumber() const {
    const int line = names_->currentRow();
    // The current row can outlive the selection, so the current item must also be selected;
    // FillNames clears both.
    if (line < 0 || !names_->currentItem() || !names_->currentItem()->isSelected()) return -1;
    return kPageSize * std::max(pages_->currentRow(), 0) + line;
}

NameIndex& NamingDialog::index() {
    const int k = variables() ? 1 : 0;
    // Built lazily for each kind; Fill clears both flags, so the index is rebuilt from the
    // database as it stands.
    if (!indexed_[size_t(k)]) {
        const GameDatabase& db = s_.database().db();
        index_[size_t(k)].Build(k ? std::span<const ShortStr<25>>(db.variableNames)
                                  : std::span<const ShortStr<25>>(db.switchNames));
        indexed_[size_t(k)] = true;
    }
    return index_[size_t(k)];
}

void NamingDialog::Fill() {
    // The database may have been read again since the dialog last showed.
    indexed_ = {false, false};
    FillNames(false);
}

void NamingDialog::FillNames(bool keepSelection) {
    // Before the session has started there are no names to show.
    if (!s_.started()) return;
    const GameDatabase& db = s_.database().db();
    const auto& names = variables() ? db.variableNames : db.switchNames;
    const int first = kPageSize * std::max(pages_->currentRow(), 0);
    filling_ = true;
    for (int i = 0; i < kPageSize; ++i) {
        // The highest number is 999 * 20 + 19 = 19999.
        const QString line = Utf(NameLine(first + i, names[size_t(first + i)].str()));
        // Only texts that differ are set, so unchanged lines are not redrawn.
        if (names_->item(i)->text() != line) names_->item(i)->setText(line);
    }
    if (!keepSelection) {
        names_->setCurrentRow(-1);
        names_->clearSelection();
    }
    filling_ = false;
}

void NamingDialog::KindChosen() { FillNames(false); }

void NamingDialog::NameClicked() {
    const int n = selectedNumber();
    if (n < 0) return;
    const GameDatabase& db = s_.database().db();
    const QString name = Utf((variables() ? db.variableNames : db.switchNames)[size_t(n)].str());
    // The same text again is no change of the box: the warning is still
    // checked for the entry now selected.
    if (rename_->text() == name) Warn(Cp(name));
    else rename_->setText(name);
}

void NamingDialog::Warn(const std::string& name) {
    // The selected number is passed so that the entry is not counted as its own duplicate; -1 when
    // nothing is selected.
    const int other = index().Duplicate(name, selectedNumber());
    warning_->setVisible(other >= 0);
    if (other >= 0) warning_->setToolTip(Utf(DuplicateNameText(variables(), other)));
}

void NamingDialog::Renamed(const QString& text) {
    if (filling_ || !s_.started()) return;
    const std::string name = Cp(text);
    // The warning is checked first, even when no line is selected and nothing is stored.
    Warn(name);
    const int n = selectedNumber();
    if (n < 0) return;
    // A copy of the stored name, so that the same text again changes no byte.
    const GameDatabase& db = s_.database().db();
    ShortStr<25> r = (variables() ? db.variableNames : db.switchNames)[size_t(n)];
    r.set(name);
    // The pushed step changes the database, and its notice comes back through recordChanged while
    // pushing() is true.
    if (variables()) Push(std::make_unique<RenameVariable>(s_.database(), n, r), 1);
    else Push(std::make_unique<RenameSwitch>(s_.database(), n, r), 0);
}

void NamingDialog::recordChanged(DbTable table, int number) {
    if (table != DbTable::Switch && table != DbTable::Variable) return;
    const int k = table == DbTable::Variable ? 1 : 0;
    const GameDatabase& db = s_.database().db();
    const auto& names = k ? db.variableNames : db.switchNames;
    // Numbers outside the name array are ignored.
    if (number < 0 || number >= int(names.size())) return;
    // An index not yet built needs no update: it will be built later from the current names.
    if (indexed_[size_t(k)]) index_[size_t(k)].Set(number, names[size_t(number)].str());
    // A change to the kind not shown updates only its index.
    if (k != (variables() ? 1 : 0)) return;
    const int first = kPageSize * std::max(pages_->currentRow(), 0);
    if (number >= first && number < first + kPageSize) {
        filling_ = true;
        names_->item(number - first)->setText(Utf(NameLine(number, names[size_t(number)].str())));
        filling_ = false;
    }
    // An undo shows the entry's name in the box; either way the warning
    // follows the names as they are now.
    if (!pushing() && number == selectedNumber()) {
        // `filling_` keeps Renamed from pushing a new step for text that undo has just restored.
        filling_ = true;
        rename_->setText(Utf(names[size_t(number)].str()));
        filling_ = false;
    }
    // While pushing, Renamed has already checked the warning for this text.
    if (!pushing()) Warn(Cp(rename_->text()));
}

}  // namespace rw

#include "moc_NamingDialog.cpp"

