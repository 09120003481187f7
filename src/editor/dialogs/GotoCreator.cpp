/*
 * Turns the session's cursor cell into goto text and appends it to a scratch memo. Add reads the
 * cursor only when the button is clicked, and nothing else reads the memo.
 */
#include "editor/dialogs/GotoCreator.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "editor/main/EditorSession.h"

namespace rw {

GotoCreator::GotoCreator(EditorSession& s, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), s_(s) {
    setObjectName(QStringLiteral("TGotoCreator"));
    setWindowTitle(QStringLiteral("GotoCreator"));
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("gomemo"));
    auto* add = new QPushButton(QStringLiteral("Add"), this);
    add->setObjectName(QStringLiteral("Add"));
    add->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo_);
    layout->addWidget(add);
    connect(add, &QPushButton::clicked, this, &GotoCreator::Add);
    resize(260, 160);
}

// The arguments arrive level first, but the text puts x and y first: GotoText(2, 5, 7) gives
// "goto(5,7,2), ". The trailing comma and space let the moves chain.
QString GotoCreator::GotoText(int z, int x, int y) {
    return QStringLiteral("goto(%1,%2,%3), ").arg(x).arg(y).arg(z);
}

void GotoCreator::Add() {
    if (!s_.started()) return;
    const CursorCell c = s_.cursor();
    // Appended at the end whatever the caret, as one more move of the list.
    QTextCursor end(memo_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(GotoText(c.z, c.x, c.y));
    memo_->setTextCursor(end);
}

}  // namespace rw

#include "moc_GotoCreator.cpp"
