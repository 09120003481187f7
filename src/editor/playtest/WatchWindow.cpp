/*
 * A separate window that lists the switches and variables the author picked, plus the events of
 * the test's current map, all taken from the latest snapshot. AddWatch parses typed entries into
 * watched_, and Show stores each incoming snapshot in last_. Both then call Fill, which rebuilds
 * the text from last_ and the database names. Clicking an event selects its cell in the editor,
 * but only when the test is on the same map. SetRunning changes only the state line.
 */
#include "editor/playtest/WatchWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "common/Text.h"
#include "edit/DatabaseDocument.h"
#include "editor/main/EditorSession.h"
#include "world/GameData.h"

namespace rw {

// Qt::Window makes it a window of its own while the parent still owns it.
WatchWindow::WatchWindow(EditorSession& s, QWidget* parent) : QWidget(parent, Qt::Window), s_(s) {
    setObjectName(QStringLiteral("Tteszt"));
    setWindowTitle(QStringLiteral("Tesztjáték"));
    resize(320, 420);
    state_ = new QLabel(QStringLiteral("Nem fut tesztjáték."), this);
    state_->setObjectName(QStringLiteral("teststate"));
    add_ = new QLineEdit(this);
    add_->setObjectName(QStringLiteral("watchadd"));
    add_->setPlaceholderText(QStringLiteral("s 5: kapcsoló, v 3: változó"));
    auto* add = new QPushButton(QStringLiteral("Figyel"), this);
    add->setObjectName(QStringLiteral("watchbutton"));
    auto* remove = new QPushButton(QStringLiteral("Levesz"), this);
    remove->setObjectName(QStringLiteral("watchremove"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("watchlist"));
    events_ = new QListWidget(this);
    events_->setObjectName(QStringLiteral("eventlist"));
    auto* row = new QHBoxLayout;
    row->addWidget(add_);
    row->addWidget(add);
    row->addWidget(remove);
    auto* box = new QVBoxLayout(this);
    box->addWidget(state_);
    box->addLayout(row);
    box->addWidget(new QLabel(QStringLiteral("Figyelt kapcsolók és változók:"), this));
    box->addWidget(list_);
    box->addWidget(new QLabel(QStringLiteral("A teszt térképének eseményei:"), this));
    box->addWidget(events_);
    connect(add, &QPushButton::clicked, this, [this] {
        // A bad entry keeps its text, and the state line is replaced by a format hint.
        if (AddWatch(add_->text())) add_->clear();
        else state_->setText(QStringLiteral("Így add meg: s 5 (kapcsoló) vagy v 3 (változó)."));
    });
    connect(add_, &QLineEdit::returnPressed, add, &QPushButton::click);
    connect(remove, &QPushButton::clicked, this, [this] {
        const int r = list_->currentRow();
        // The list's rows follow the iteration order of watched_, so row r is the r-th entry
        // counted from begin.
        if (r < 0 || r >= int(watched_.size())) return;
        watched_.erase(std::next(watched_.begin(), r));
        Fill();
    });
    connect(events_, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { EventClicked(events_->row(i)); });
}

void WatchWindow::SetRunning(bool running, const QString& what) {
    state_->setText(running ? QStringLiteral("Fut a tesztjáték: ") + what : QStringLiteral("A tesztjáték véget ért."));
}

bool WatchWindow::AddWatch(const QString& text) {
    // Accepts s, v, switch or var, then a number that may be in brackets, so "s 5", "v[3]" and
    // "var 12" all match; a prefix starting with v means a variable.
    static const QRegularExpression re(QStringLiteral("^\\s*(s|v|switch|var)\\s*\\[?\\s*(\\d+)\\s*\\]?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return false;
    const bool variable = m.captured(1).startsWith('v');
    const int n = m.captured(2).toInt();
    // Only numbers from 0 to the relevant count minus one are accepted, for example 0 to
    // kSwitchCount - 1 for switches.
    if (n < 0 || n >= (variable ? kVariableCount : kSwitchCount)) return false;
    watched_.insert({variable, n});
    Fill();
    return true;
}

void WatchWindow::Show(const WatchSnapshot& snap) {
    last_ = snap;
    Fill();
}

void WatchWindow::Fill() {
    // Names come from the database only once the session has started; before that, lines carry no
    // name.
    const GameDatabase* db = s_.started() ? &s_.database().db() : nullptr;
    QStringList lines;
    for (const auto& [variable, n] : watched_) {
        const auto& values = variable ? last_.variables : last_.switches;
        const auto it = values.find(n);
        // An entry missing from the snapshot reads as 0, so such a switch shows as ki.
        const int32_t v = it == values.end() ? 0 : it->second;
        QString name;
        if (db) name = QString::fromStdString(Cp1250ToUtf8((variable ? db->variableNames : db->switchNames)[size_t(n)].str()));
        lines << (variable ? QStringLiteral("Változó %1").arg(n) : QStringLiteral("Kapcsoló %1").arg(n)) +
                     (name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name)) + QStringLiteral(": ") +
                     (variable ? QString::number(v) : (v ? QStringLiteral("be") : QStringLiteral("ki")));
    }
    // The selected row is restored after the rebuild if it still exists.
    const int row = list_->currentRow();
    list_->clear();
    list_->addItems(lines);
    if (row >= 0 && row < list_->count()) list_->setCurrentRow(row);
    QStringList events;
    for (const auto& e : last_.events)
        events << QStringLiteral("%1 %2: %3, %4, %5")
                      .arg(e.id)
                      .arg(QString::fromStdString(e.name))
                      .arg(e.cell[0])
                      .arg(e.cell[1])
                      .arg(e.cell[2]);
    // The list is rebuilt only when the count changes; otherwise only texts that differ are
    // updated, and the existing items stay in place.
    if (events_->count() != events.size()) {
        events_->clear();
        events_->addItems(events);
    } else {
        for (int i = 0; i < events.size(); ++i)
            if (events_->item(i)->text() != events[i]) events_->item(i)->setText(events[i]);
    }
}

void WatchWindow::EventClicked(int row) {
    if (row < 0 || row >= int(last_.events.size())) return;
    const WatchSnapshot::Event& e = last_.events[size_t(row)];
    // The snapshot's cells refer to its own map, so they are used only when that map is the one
    // open in the editor.
    if (QString::fromStdString(last_.map) != s_.mapName()) {
        emit s_.status(QStringLiteral("Az esemény a teszt másik térképén van: ") + QString::fromStdString(last_.map));
        return;
    }
    s_.SelectCell(e.cell[0], e.cell[1], e.cell[2]);
    emit s_.status(QStringLiteral("Kijelölve: %1. esemény (%2, %3, %4)").arg(e.id).arg(e.cell[0]).arg(e.cell[1]).arg(e.cell[2]));
}

}  // namespace rw

#include "moc_WatchWindow.cpp"
