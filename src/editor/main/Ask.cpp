/*
 * Answers the IAsk questions with modal Qt dialogs shown over `parent`. Each method blocks until
 * its dialog closes, then maps the result to the interface's values. InstallQtHungarian loads Qt's
 * own translation, so the standard buttons match the editor's language.
 */
#include "editor/main/Ask.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace rw {

IAsk::Answer DialogAsk::Question(const QString& title, const QString& text) {
    const auto r = QMessageBox::question(parent, title, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // Save, Discard and Cancel become Yes, No and Cancel. Any other result counts as Cancel.
    return r == QMessageBox::Save ? Yes : (r == QMessageBox::Discard ? No : Cancel);
}

int DialogAsk::Choose(const QString& title, const QString& text, const QStringList& buttons) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> made;
    for (int i = 0; i < buttons.size(); ++i)
        made << box.addButton(buttons[i], i + 1 == buttons.size() ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    // Without buttons, nothing is shown and -1 is returned.
    if (made.isEmpty()) return -1;
    box.setDefaultButton(qobject_cast<QPushButton*>(made.back()));
    box.setEscapeButton(made.back());
    box.exec();
    const int i = int(made.indexOf(box.clickedButton()));
    // When no added button was clicked, the last index is returned, the same as cancelling.
    return i < 0 ? int(made.size()) - 1 : i;
}

QString DialogAsk::OpenFile(const QString& title, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

void DialogAsk::Inform(const QString& title, const QString& text) { QMessageBox::information(parent, title, text); }

bool DialogAsk::Confirm(const QString& title, const QString& text) {
    return QMessageBox::critical(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

bool DialogAsk::InputText(const QString& title, const QString& prompt, QString& text) {
    bool ok = false;
    text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, QString(), &ok);
    return ok;
}

bool InstallQtHungarian() {
    // Owned by the application, so it lives as long as the dialogs.
    auto* t = new QTranslator(qApp);
    // Tries qtbase translation files named with "_" and the Hungarian locale's names, in Qt's
    // translations folder.
    if (!t->load(QLocale(QLocale::Hungarian), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    return QApplication::installTranslator(t);
}

}  // namespace rw
