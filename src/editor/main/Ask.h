// How the editor asks the author: the desktop shows dialogs, the headless
// runner answers from its script.
#pragma once
#include <QString>
#include <QStringList>

class QWidget;

namespace rw {

class IAsk {
public:
    virtual ~IAsk() = default;
    enum Answer { Yes, No, Cancel, Ok };
    // A question with the buttons Yes / No / Cancel (save, discard, cancel).
    virtual Answer Question(const QString& title, const QString& text) = 0;
    // A question with buttons of its own captions, the last of which
    // cancels: the index of the button chosen (closing the question is the
    // last button).
    virtual int Choose(const QString& title, const QString& text, const QStringList& buttons) = 0;
    // A file to open under `folder`; empty when cancelled.
    virtual QString OpenFile(const QString& title, const QString& folder, const QString& filter) = 0;
    // A message with an OK button.
    virtual void Inform(const QString& title, const QString& text) = 0;
    // A warning with OK and Cancel; true on OK.
    virtual bool Confirm(const QString& title, const QString& text) = 0;
    // A line of text under `prompt`, starting empty; false when cancelled.
    virtual bool InputText(const QString& title, const QString& prompt, QString& text) = 0;
};

// The desktop's questions: message boxes and the file dialog over `parent`.
class DialogAsk : public IAsk {
public:
    QWidget* parent = nullptr;
    Answer Question(const QString& title, const QString& text) override;
    int Choose(const QString& title, const QString& text, const QStringList& buttons) override;
    QString OpenFile(const QString& title, const QString& folder, const QString& filter) override;
    void Inform(const QString& title, const QString& text) override;
    bool Confirm(const QString& title, const QString& text) override;
    bool InputText(const QString& title, const QString& prompt, QString& text) override;
};

// Loads Qt's own Hungarian texts (the file dialog, the message box buttons)
// so that every dialog speaks one language; false when they are not
// installed.
bool InstallQtHungarian();

}  // namespace rw
