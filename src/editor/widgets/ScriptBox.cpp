/*
 * Joins a plain text edit, a caret label and a findings list into one script box. Every text
 * change runs the checker again with the context fetched at that moment and rebuilds the list.
 * Caret moves refresh the label, and a double click on a finding moves the caret to it. Text
 * enters and leaves the box as Windows-1250 and is shown as UTF-8; filling_ marks loads made by
 * setText, so those loads are checked but do not emit edited.
 */
#include "editor/widgets/ScriptBox.h"

#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>

#include "common/Text.h"

namespace rw {

QString LineInfoText(int line, int column) {
    return QStringLiteral("Sor: %1 : Oszlop %2").arg(line + 1).arg(column + 1);
}

ScriptBox::ScriptBox(QWidget* parent, const QString& boxName, const QString& labelName, const QString& findingsName,
                     std::function<ScriptContext()> context)
    : QObject(parent), context_(std::move(context)) {
    edit_ = new QPlainTextEdit(parent);
    edit_->setObjectName(boxName);
    edit_->setFont(QFont(QStringLiteral("Verdana"), 9));
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit_->setTabChangesFocus(false);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette p = edit_->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    edit_->setPalette(p);
    lineInfo_ = new QLabel(LineInfoText(0, 0), parent);
    lineInfo_->setObjectName(labelName);
    findings_ = new QListWidget(parent);
    findings_->setObjectName(findingsName);
    findings_->setToolTip(QStringLiteral("A script hibái: dupla kattintás a sorára visz"));
    connect(edit_, &QPlainTextEdit::cursorPositionChanged, this, &ScriptBox::ShowCaret);
    // textChanged also fires for setPlainText, so the script is always checked, but edited is only
    // emitted for the author's own changes.
    connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
        Recheck();
        if (!filling_) emit edited();
    });
    connect(findings_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* i) { GoTo(findings_->row(i)); });
}

// The shown UTF-8 is converted back to Windows-1250 on every call, including each one made by
// Recheck.
std::string ScriptBox::text() const { return Utf8ToCp1250(edit_->toPlainText().toStdString()); }

void ScriptBox::setText(const std::string& cp1250) {
    // Stays true only during setPlainText, so the textChanged handler skips emitting edited.
    filling_ = true;
    edit_->setPlainText(QString::fromStdString(Cp1250ToUtf8(cp1250)));
    filling_ = false;
    ShowCaret();
}

void ScriptBox::Recheck() {
    last_ = CheckScript(text(), context_ ? context_() : ScriptContext{});
    findings_->clear();
    // Findings are listed with their line and column exactly as the checker stored them; GoTo
    // reads both as 1-based.
    for (const ScriptFinding& f : last_)
        findings_->addItem(QStringLiteral("Sor %1, oszlop %2: %3")
                               .arg(f.line)
                               .arg(f.column)
                               .arg(QString::fromStdString(Cp1250ToUtf8(f.text))));
}

void ScriptBox::ShowCaret() {
    const QTextCursor c = edit_->textCursor();
    lineInfo_->setText(LineInfoText(c.blockNumber(), c.positionInBlock()));
}

void ScriptBox::GoTo(int row) {
    // A row outside the last findings is ignored.
    if (row < 0 || row >= int(last_.size())) return;
    const ScriptFinding& f = last_[size_t(row)];
    // A finding's line is 1-based and block numbers are 0-based; a line past the end of the text
    // gives an invalid block, and then nothing moves.
    QTextBlock b = edit_->document()->findBlockByNumber(f.line - 1);
    if (!b.isValid()) return;
    QTextCursor c(b);
    // A block's length counts its line separator, so length - 1 is the end of the line: column 30
    // on a 10-character line puts the caret after the tenth character.
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, std::min(f.column - 1, b.length() - 1));
    edit_->setTextCursor(c);
    // Focus goes to the edit so the author can keep typing at the finding.
    edit_->setFocus();
}

}  // namespace rw

#include "moc_ScriptBox.cpp"
