/*
 * Builds the text of the move-route help and the dialog that shows it. `Lines` walks the route
 * parser's word table in its own order, gathers adjacent words of one code onto a single line and
 * adds that code's meaning from a local table, then appends fixed example lines for the forms
 * written with arguments or several words. The dialog puts a usage label above a list of those
 * lines. `Lines` is static, so the text can be had without making the dialog.
 */
#include "editor/dialogs/MoveRouteHelp.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <map>

#include "script/MoveRoute.h"

namespace rw {

namespace {

// What a record of each code does.
const std::map<int32_t, const char*>& Meanings() {
    // A function-local static, built on the first call and shared afterwards; a code missing from
    // it is shown by `Lines` as "kód N" instead of failing.
    static const std::map<int32_t, const char*> m = {
        {MoveUp, "egy lépés fel (észak)"},
        {MoveRight, "egy lépés jobbra (kelet)"},
        {MoveDown, "egy lépés le (dél)"},
        {MoveLeft, "egy lépés balra (nyugat)"},
        {MoveSpeedUp, "gyorsabb mozgás"},
        {MoveSpeedDown, "lassabb mozgás"},
        {MoveFaceUp, "felfelé (észak felé) néz"},
        {MoveFaceRight, "jobbra (kelet felé) néz"},
        {MoveFaceDown, "lefelé (dél felé) néz"},
        {MoveFaceLeft, "balra (nyugat felé) néz"},
        {MoveWait100, "hosszú várakozás"},
        {MoveJumpStart, "ugrás kezdete"},
        {MoveJumpEnd, "ugrás vége"},
        {MoveVerticalUp, "egy szinttel feljebb"},
        {MoveVerticalDown, "egy szinttel lejjebb"},
        {MoveFly, "repülés be"},
        {MoveNoFly, "repülés ki"},
        {MoveSlipStart, "áthaladás az akadályokon be"},
        {MoveSlipEnd, "áthaladás az akadályokon ki"},
        {MoveIgnoreBlocked, "akadálynál kihagyja a lépést, nem vár"},
        {MoveNoIgnoreBlocked, "akadálynál újra vár"},
        {MoveTurnRight, "negyed fordulat jobbra"},
        {MoveTurnLeft, "negyed fordulat balra"},
        {MoveWait50, "rövid várakozás"},
    };
    return m;
}

}  // namespace

QStringList MoveRouteHelp::Lines() {
    const QString sep = QString::fromUtf8(kSeparator);
    QStringList lines;
    // The one-record words, aliases of a code on one line, in the table's order.
    QString words;
    // `code` starts at 0 while `words` is empty, so the first word's comparison calls `flush`,
    // which does nothing, whatever that first code is.
    int32_t code = 0;
    // Writes one line for the gathered words and the meaning of `code`, then empties `words`; with
    // nothing gathered it writes nothing, so calling it before any word or twice in a row is
    // harmless.
    auto flush = [&] {
        if (words.isEmpty()) return;
        const auto it = Meanings().find(code);
        lines << words + sep + (it != Meanings().end() ? QString::fromUtf8(it->second) : QStringLiteral("kód %1").arg(code));
        words.clear();
    };
    for (const MoveWord& w : MoveWords()) {
        // Words share a line only when they sit next to each other in the table: codes 1, 1, 2
        // give two lines, but 1, 2, 1 give three, with code 1 on two of them.
        if (w.code != code) flush();
        code = w.code;
        // Aliases after the first of a group get ", " before them, so words A and B of one code
        // become "A, B".
        words += (words.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromUtf8(w.word.data(), qsizetype(w.word.size()));
    }
    // The last group has no later change of code to write it out.
    flush();
    // Forms with an argument, or of more than one word, get one fixed example each after the
    // table's lines, as text and meaning pairs joined by the same separator.
    const char* const forms[][2] = {
        {"forward", "egy lépés előre, amerre néz"},
        {"face event id: 3", "a 3. event felé fordul"},
        {"unface event id: 3", "a 3. eventtől elfordul"},
        {"spin", "egy teljes fordulat, véletlen irányba"},
        {"random", "egy lépés véletlen irányba"},
        {"goto(4, 5, 1)", "odamegy a cellához: x 4, y 5, szint 1 (a GotoCreator ablak írja)"},
        {"wait moving", "a script megvárja, amíg az event minden lépést megtett"},
    };
    for (const auto& f : forms) lines << QString::fromUtf8(f[0]) + sep + QString::fromUtf8(f[1]);
    return lines;
}

// Qt::Tool makes it a tool window over its parent rather than an ordinary dialog.
MoveRouteHelp::MoveRouteHelp(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("THelp_moveevent"));
    setWindowTitle(QStringLiteral("Mozgás parancsok"));
    auto* head = new QLabel(QStringLiteral("move_event[event] mozgás, mozgás, ...;\n"
                                           "A szavak kis- és nagybetűvel is írhatók; ismeretlen szónál a játék hibát jelez."),
                            this);
    head->setObjectName(QStringLiteral("usage"));
    auto* list = new QListWidget(this);
    list->setObjectName(QStringLiteral("commands"));
    list->addItems(Lines());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(head);
    layout->addWidget(list);
    resize(520, 520);
}

}  // namespace rw

#include "moc_MoveRouteHelp.cpp"
