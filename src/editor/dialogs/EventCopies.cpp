/*
 * Keeps a tool window listing the copied events in step with the tool state's copy list, and turns
 * a double click into choosing that copy. The constructor's first fill and each eventCopied signal
 * together bring the list up to date.
 */
#include "editor/dialogs/EventCopies.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "common/Text.h"
#include "editor/main/EditorSession.h"

namespace rw {

EventCopies::EventCopies(EditorSession& s, QWidget* parent) : QDialog(parent, Qt::Tool), s_(s) {
    setObjectName(QStringLiteral("Teventcopies"));
    setWindowTitle(QStringLiteral("eventcopies"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("eventes"));
    list_->setToolTip(QStringLiteral("Dupla kattintás: ezt a másolatot rakja le a bal kattintás (esemény módban)"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    connect(&s_, &EditorSession::eventCopied, this, &EventCopies::Fill);
    connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { Use(i.row()); });
    resize(220, 260);
    Fill();
}

// Appends only the copies past the lines already shown: with 2 lines and 3 copies, only copies[2]
// is added. Nothing is added before the session has started.
void EventCopies::Fill() {
    if (!s_.started()) return;
    const auto& copies = s_.tools().eventCopies;
    for (size_t k = size_t(list_->count()); k < copies.size(); ++k)
        list_->addItem(QString::fromStdString(Cp1250ToUtf8(copies[k].name)));
}

void EventCopies::Use(int row) {
    s_.EditTools([row](ToolState& t) { t.UseEventCopy(row); });
}

}  // namespace rw

#include "moc_EventCopies.cpp"
