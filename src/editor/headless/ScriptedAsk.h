// The script's answers to the editor's questions: the next queued answer
// ("OK", "Cancel", "Yes", "No", a button's caption or a text such as a file
// name); a question with no answer waiting is cancelled. Every question is
// recorded.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "editor/main/Ask.h"

namespace rw {

class ScriptedAsk : public IAsk {
public:
    std::deque<std::string> answers;
    std::vector<std::string> modals;   // "title: text -> answer"

    Answer Question(const QString& title, const QString& text) override;
    // A caption picks its button; "Yes" or "OK" the first, "No" the second
    // of three or more; anything else the last (cancel).
    int Choose(const QString& title, const QString& text, const QStringList& buttons) override;
    QString OpenFile(const QString& title, const QString& folder, const QString& filter) override;
    void Inform(const QString& title, const QString& text) override;
    bool Confirm(const QString& title, const QString& text) override;
    bool InputText(const QString& title, const QString& prompt, QString& text) override;

private:
    std::string Take(const QString& title, const QString& text);
};

}  // namespace rw
