// The move-route help (THelp_moveevent): every move word of the route
// language with one line of what it does, for the author writing a
// «move_event[...]» statement. The one-record words come from the route
// parser's own table, so the list cannot disagree with what the game reads.
// Shown from the main window's menu "Súgó" and by F1 anywhere in the editor.
#pragma once
#include <QDialog>
#include <QStringList>

namespace rw {

class MoveRouteHelp : public QDialog {
    Q_OBJECT
public:
    explicit MoveRouteHelp(QWidget* parent);

    // The lines as shown: the words (aliases joined by ", ", or one example
    // of a form with a number) then " — " and what they do.
    static QStringList Lines();
    static constexpr const char* kSeparator = " — ";
};

}  // namespace rw
