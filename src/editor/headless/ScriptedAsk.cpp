/*
 * Answers the editor's questions from a queue of scripted answers instead of showing dialogs.
 * Every kind of question goes through Take, which pops the next answer, or uses Cancel and prints
 * a message on stderr when the queue is empty. Take also records the title, the text and the
 * answer in modals for the dump. Each method then maps the answer word onto its own kind of
 * result.
 */
#include "editor/headless/ScriptedAsk.h"

#include <cstdio>

namespace rw {

std::string ScriptedAsk::Take(const QString& title, const QString& text) {
    std::string a;
    if (answers.empty()) {
        a = "Cancel";
        std::fprintf(stderr, "modal without an answer, cancelled: %s\n", title.toStdString().c_str());
    } else {
        a = answers.front();
        answers.pop_front();
    }
    modals.push_back(title.toStdString() + ": " + text.toStdString() + " -> " + a);
    return a;
}

IAsk::Answer ScriptedAsk::Question(const QString& title, const QString& text) {
    const std::string a = Take(title, text);
    if (a == "Yes" || a == "OK") return Yes;
    if (a == "No") return No;
    return Cancel;
}

// An answer that matches a button's text picks that button. Yes or OK pick the first button, No
// picks the second only when there are at least three, and anything else picks the last. With two
// buttons, No picks index 1 because it is the last.
int ScriptedAsk::Choose(const QString& title, const QString& text, const QStringList& buttons) {
    const std::string a = Take(title, text + " [" + buttons.join(QStringLiteral(" / ")) + "]");
    const int last = int(buttons.size()) - 1;
    if (const int i = int(buttons.indexOf(QString::fromStdString(a))); i >= 0) return i;
    if (a == "Yes" || a == "OK") return 0;
    if (a == "No" && last >= 2) return 1;
    return last;
}

QString ScriptedAsk::OpenFile(const QString& title, const QString&, const QString&) {
    const std::string a = Take(title, QString());
    // Cancel or No gives an empty path; any other answer is taken as the file name.
    if (a == "Cancel" || a == "No") return {};
    return QString::fromStdString(a);
}

void ScriptedAsk::Inform(const QString& title, const QString& text) { Take(title, text); }

bool ScriptedAsk::Confirm(const QString& title, const QString& text) {
    const std::string a = Take(title, text);
    return a == "OK" || a == "Yes";
}

bool ScriptedAsk::InputText(const QString& title, const QString& prompt, QString& text) {
    const std::string a = Take(title, prompt);
    // text is cleared first, so it is left empty when Cancel returns false.
    text.clear();
    if (a == "Cancel") return false;
    text = QString::fromStdString(a);
    return true;
}

}  // namespace rw
