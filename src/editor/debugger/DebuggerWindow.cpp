/*
 * A modeless debugger dialog over a GameDebugger model, with tabs for switches, variables, the
 * party and its items, the events, and the last errors with a teleport form. While it is shown it
 * sets the model's open flag, and a 250 ms timer refreshes every table from the model. Table edits
 * and button clicks call the model's setters, and their result or refusal reason appears in the
 * note line under the tabs. Refreshing writes a cell only when its text changed and skips any
 * table whose cell editor has focus, while filling_ keeps the itemChanged signals caused by
 * refreshing from being taken as user edits.
 */
#include "editor/debugger/DebuggerWindow.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "root/Debugger.h"

namespace rw {

namespace {

QTableWidget* Table(QWidget* parent, const char* name, const QStringList& headers) {
    // Starts with one column per header and no rows, since rows come from the fill code. Whole
    // rows are selected, which the events tab's start button relies on through currentRow.
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    return t;
}

QTableWidgetItem* Cell(const QString& text, bool editable) {
    auto* i = new QTableWidgetItem(text);
    // Items are editable by default; a non-editable one loses only that flag.
    if (!editable) i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    return i;
}

QString Utf(const std::string& s) { return QString::fromStdString(s); }

// Whether a cell of the table is being edited (its editor has the focus).
bool Editing(const QTableWidget* t) {
    const QWidget* f = QApplication::focusWidget();
    // The table itself having focus does not count, only a child of it, which is the open cell
    // editor.
    return f && f != t && t->isAncestorOf(f);
}

// Sets the cell's text unless it already shows it (an item being read or
// edited is left alone).
void Put(QTableWidget* t, int row, int col, const QString& text, bool editable = false) {
    // An existing item keeps its flags and check state, so editable only applies when the item is
    // first created. Unchanged text is not set again, which keeps a refresh from touching cells
    // that already show the right value.
    if (QTableWidgetItem* i = t->item(row, col)) {
        if (i->text() != text) i->setText(text);
        return;
    }
    t->setItem(row, col, Cell(text, editable));
}

QSpinBox* Spin(QWidget* parent, const char* name, int lo, int hi) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(lo, hi);
    return s;
}

// The party table's editable fields in column order from column 2 on: column c edits kHeroFields[c
// - 2], matching the values array built in Refresh.
const char* const kHeroFields[] = {"in_party", "hp", "hp_max", "mp", "mp_max", "level", "exp"};

}  // namespace

DebuggerWindow::DebuggerWindow(GameDebugger& model, QWidget* parent) : QDialog(parent), m_(model) {
    setObjectName(QStringLiteral("Tdebugger"));
    setWindowTitle(QStringLiteral("Debugger"));
    setModal(false);
    resize(640, 460);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("lapok"));
    // Switches and variables share ValuesTab, stored at index 0 and 1 of page_ and values_.
    tabs->addTab(ValuesTab(false), QStringLiteral("Kapcsolók"));
    tabs->addTab(ValuesTab(true), QStringLiteral("Változók"));
    tabs->addTab(PartyTab(), QStringLiteral("Csapat"));
    tabs->addTab(EventsTab(), QStringLiteral("Események"));
    tabs->addTab(ToolsTab(), QStringLiteral("Hibák, teleport"));
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("note"));
    auto* box = new QVBoxLayout(this);
    box->addWidget(tabs);
    box->addWidget(note_);
    // The timer is only set up here; it runs only while the dialog is shown.
    timer_.setInterval(250);
    connect(&timer_, &QTimer::timeout, this, &DebuggerWindow::Refresh);
}

void DebuggerWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Showing marks the model open, fills the tables at once and starts the refresh; hiding undoes
    // both.
    m_.open = true;
    Refresh();
    timer_.start();
}

void DebuggerWindow::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    m_.open = false;
    timer_.stop();
}

void DebuggerWindow::Say(const std::string& why) { note_->setText(Utf(why)); }

QWidget* DebuggerWindow::ValuesTab(bool variables) {
    auto* w = new QWidget;
    const int k = variables ? 1 : 0;
    // Pages run from 0 to PageCount - 1. Changing the page refills the table, and edits in it go
    // to ValueEdited.
    page_[k] = Spin(w, variables ? "varpage" : "swpage", 0, GameDebugger::PageCount(variables) - 1);
    values_[k] = Table(w, variables ? "variables" : "switches",
                       {QStringLiteral("#"), QStringLiteral("Név"), QStringLiteral("Érték")});
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Lap (20-asával):"), w));
    row->addWidget(page_[k]);
    row->addStretch();
    auto* box = new QVBoxLayout(w);
    box->addLayout(row);
    box->addWidget(values_[k]);
    connect(page_[k], &QSpinBox::valueChanged, this, [this, variables] { FillValues(variables); });
    connect(values_[k], &QTableWidget::itemChanged, this,
            [this, variables](QTableWidgetItem* i) { ValueEdited(variables, i); });
    return w;
}

void DebuggerWindow::FillValues(bool variables) {
    QTableWidget* t = values_[variables ? 1 : 0];
    // A table whose cell editor is open is not refilled, so what the user is typing is not
    // overwritten.
    if (Editing(t)) return;
    filling_ = true;
    const auto rows = m_.Page(variables, page_[variables ? 1 : 0]->value());
    // setRowCount drops items beyond the new count and adds empty rows, which Put then fills with
    // new items.
    t->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        Put(t, r, 0, QString::number(rows[size_t(r)].n));
        Put(t, r, 1, Utf(rows[size_t(r)].name));
        if (variables) {
            Put(t, r, 2, QString::number(rows[size_t(r)].value), true);
        } else {
            // A switch value is a non-editable but checkable item. Ticking its box changes its
            // check state, which raises itemChanged and reaches ValueEdited.
            QTableWidgetItem* i = t->item(r, 2);
            if (!i) {
                i = Cell(QString(), false);
                i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
                t->setItem(r, 2, i);
            }
            // A new item has no check state yet: it needs one to show its box.
            const Qt::CheckState want = rows[size_t(r)].value ? Qt::Checked : Qt::Unchecked;
            if (!i->data(Qt::CheckStateRole).isValid() || i->checkState() != want) i->setCheckState(want);
            const QString text = rows[size_t(r)].value ? QStringLiteral("be") : QStringLiteral("ki");
            if (i->text() != text) i->setText(text);
        }
    }
    filling_ = false;
}

void DebuggerWindow::ValueEdited(bool variables, QTableWidgetItem* item) {
    // Only column 2 counts. The switch or variable number comes from column 0 of the same row.
    if (filling_ || item->column() != 2) return;
    QTableWidget* t = values_[variables ? 1 : 0];
    const int n = t->item(item->row(), 0)->text().toInt();
    std::string why;
    bool ok = false;
    if (variables) {
        // Text that is not an integer, such as 12a, is refused here before the model is asked;
        // otherwise the model's setter fills why when it refuses.
        const int v = item->text().toInt(&ok);
        if (!ok) why = "Egész számot adj meg.";
        else ok = m_.SetVariable(n, v, why);
    } else {
        ok = m_.SetSwitch(n, item->checkState() == Qt::Checked, why);
    }
    // Success only queues the change; PlayWindow::Tick applies pending debugger changes before
    // each frame.
    Say(ok ? std::string("A változás a következő képkockától él.") : why);
}

QWidget* DebuggerWindow::PartyTab() {
    auto* w = new QWidget;
    heroes_ = Table(w, "heroes",
                    {QStringLiteral("#"), QStringLiteral("Név"), QStringLiteral("Csapatban"), QStringLiteral("HP"),
                     QStringLiteral("Max HP"), QStringLiteral("MP"), QStringLiteral("Max MP"), QStringLiteral("Szint"),
                     QStringLiteral("Tapasztalat")});
    items_ = Table(w, "items", {QStringLiteral("#"), QStringLiteral("Tárgy"), QStringLiteral("Darab")});
    // Item numbers range from 1 to 1000 and counts from 0 to 99, sent to the model only through
    // the Set button.
    auto* itemNo = Spin(w, "itemno", 1, 1000);
    auto* itemCount = Spin(w, "itemcount", 0, 99);
    auto* set = new QPushButton(QStringLiteral("Beállít"), w);
    set->setObjectName(QStringLiteral("itemset"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Tárgy:"), w));
    row->addWidget(itemNo);
    row->addWidget(new QLabel(QStringLiteral("darab:"), w));
    row->addWidget(itemCount);
    row->addWidget(set);
    row->addStretch();
    auto* box = new QVBoxLayout(w);
    box->addWidget(heroes_);
    box->addLayout(row);
    box->addWidget(items_);
    connect(heroes_, &QTableWidget::itemChanged, this, &DebuggerWindow::HeroEdited);
    connect(set, &QPushButton::clicked, this, [this, itemNo, itemCount] {
        std::string why;
        Say(m_.SetItem(itemNo->value(), itemCount->value(), why) ? "A változás a következő képkockától él." : why);
    });
    return w;
}

void DebuggerWindow::HeroEdited(QTableWidgetItem* item) {
    // Columns 0 and 1 are ignored. Row r is sent as hero number r + 1, and column c picks field
    // kHeroFields[c - 2]; for example, column 3 edits hp. A non-integer keeps the default message.
    if (filling_ || item->column() < 2) return;
    bool ok = false;
    const int v = item->text().toInt(&ok);
    std::string why = "Egész számot adj meg.";
    if (ok) ok = m_.SetHeroValue(item->row() + 1, kHeroFields[item->column() - 2], v, why);
    Say(ok ? std::string("A változás a következő képkockától él.") : why);
}

QWidget* DebuggerWindow::EventsTab() {
    auto* w = new QWidget;
    events_ = Table(w, "events",
                    {QStringLiteral("#"), QStringLiteral("Név"), QStringLiteral("Mező (z, x, y)"), QStringLiteral("Irány"),
                     QStringLiteral("Indítás"), QStringLiteral("Sor"), QStringLiteral("Futás (lap: sor)")});
    // Events are read-only; the start button sends the selected row's event id from column 0 and a
    // page from 0 to 19.
    events_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* page = Spin(w, "startpage", 0, 19);
    auto* start = new QPushButton(QStringLiteral("Lap indítása"), w);
    start->setObjectName(QStringLiteral("startbutton"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("A kijelölt esemény lapja:"), w));
    row->addWidget(page);
    row->addWidget(start);
    row->addStretch();
    auto* box = new QVBoxLayout(w);
    box->addWidget(events_);
    box->addLayout(row);
    connect(start, &QPushButton::clicked, this, [this, page] {
        const int r = events_->currentRow();
        std::string why = "Előbb jelölj ki egy eseményt.";
        // With no row selected currentRow is -1, the model is not asked, and the default message
        // is shown.
        const bool ok = r >= 0 && m_.StartPage(events_->item(r, 0)->text().toInt(), page->value(), why);
        Say(ok ? std::string("A lap a következő képkockában indul.") : why);
    });
    return w;
}

QWidget* DebuggerWindow::ToolsTab() {
    auto* w = new QWidget;
    errors_ = new QListWidget(w);
    errors_->setObjectName(QStringLiteral("errors"));
    auto* map = new QLineEdit(w);
    map->setObjectName(QStringLiteral("telemap"));
    map->setPlaceholderText(QStringLiteral("maps/....map"));
    // Each cell coordinate ranges from 0 to 9999. The lambda below copies this array of pointers,
    // so the spin boxes stay reachable after the function returns.
    QSpinBox* cell[3] = {Spin(w, "telez", 0, 9999), Spin(w, "telex", 0, 9999), Spin(w, "teley", 0, 9999)};
    auto* go = new QPushButton(QStringLiteral("Teleport"), w);
    go->setObjectName(QStringLiteral("teleport"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Térkép:"), map);
    auto* cells = new QHBoxLayout;
    for (QSpinBox* s : cell) cells->addWidget(s);
    cells->addWidget(go);
    form->addRow(QStringLiteral("Mező (z, x, y):"), cells);
    auto* box = new QVBoxLayout(w);
    box->addWidget(new QLabel(QStringLiteral("Az utolsó hibák:"), w));
    box->addWidget(errors_);
    box->addLayout(form);
    connect(go, &QPushButton::clicked, this, [this, map, cell] {
        std::string why;
        // The map text is trimmed before it is sent.
        const bool ok = m_.Teleport(map->text().trimmed().toStdString(), cell[0]->value(), cell[1]->value(),
                                    cell[2]->value(), why);
        Say(ok ? std::string("A teleport a következő képkockában történik.") : why);
    });
    return w;
}

void DebuggerWindow::Refresh() {
    // Switches and variables fill themselves, each with its own Editing check.
    FillValues(false);
    FillValues(true);
    filling_ = true;
    // The party table is skipped while a cell is being edited, but items and events have no
    // editable cells and are refilled on every pass.
    if (!Editing(heroes_)) {
        const auto heroes = m_.Heroes();
        heroes_->setRowCount(int(heroes.size()));
        for (int r = 0; r < int(heroes.size()); ++r) {
            const auto& h = heroes[size_t(r)];
            // The order matches kHeroFields, so column c + 2 edits the same field it shows; exp is
            // cast to int.
            const int values[] = {h.inParty ? 1 : 0, h.hp, h.hpMax, h.mp, h.mpMax, h.level, int(h.exp)};
            Put(heroes_, r, 0, QString::number(h.n));
            Put(heroes_, r, 1, Utf(h.name));
            for (int c = 0; c < 7; ++c) Put(heroes_, r, c + 2, QString::number(values[c]), true);
        }
    }
    const auto items = m_.Items();
    items_->setRowCount(int(items.size()));
    for (int r = 0; r < int(items.size()); ++r) {
        Put(items_, r, 0, QString::number(items[size_t(r)].n));
        Put(items_, r, 1, Utf(items[size_t(r)].name));
        Put(items_, r, 2, QString::number(items[size_t(r)].value));
    }
    const auto events = m_.Events();
    events_->setRowCount(int(events.size()));
    for (int r = 0; r < int(events.size()); ++r) {
        const auto& e = events[size_t(r)];
        Put(events_, r, 0, QString::number(e.id));
        Put(events_, r, 1, Utf(e.name) + (e.id == m_.HeroEvent() ? QStringLiteral(" (hős)") : QString()));
        Put(events_, r, 2, QStringLiteral("%1, %2, %3").arg(e.z).arg(e.x).arg(e.y));
        Put(events_, r, 3, QString::number(e.facing));
        Put(events_, r, 4, QString::number(e.trigger));
        Put(events_, r, 5, QString::number(e.queue));
        Put(events_, r, 6, e.page < -1 ? QStringLiteral("-")
                                        : (e.page < 0 ? QStringLiteral("beállító") : QString::number(e.page)) +
                                              QStringLiteral(": %1").arg(e.line));
    }
    // Cleared before the error list, which is a list widget and raises no itemChanged.
    filling_ = false;
    const auto errors = m_.LastErrors();
    // Rebuilt only when the count or the last entry differs, so a refresh with the same errors
    // leaves the list as it is.
    if (errors_->count() != int(errors.size()) ||
        (!errors.empty() && errors_->item(errors_->count() - 1)->text() != Utf(errors.back()))) {
        errors_->clear();
        for (const auto& t : errors) errors_->addItem(Utf(t));
    }
    // The title follows the current map on every refresh.
    setWindowTitle(QStringLiteral("Debugger - ") + Utf(m_.MapName()));
}

}  // namespace rw

#include "moc_DebuggerWindow.cpp"
