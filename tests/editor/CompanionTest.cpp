// The event window's companions as the author uses them: the goto builder
// behind "gom", the event copies list that fills with every right click on
// an event and whose double click makes a copy the stamp, and the move-route
// help from the menu and F1, whose lines the route parser reads as they say.
#include <QStringList>
#include <set>

#include "editor/EditorFixture.h"
#include "editor/dialogs/MoveRouteHelp.h"
#include "script/MoveRoute.h"

using namespace edtest;

namespace {

std::string Ctl(const RunResult& r, const std::string& window) {
    return "editor.windows[" + std::to_string(r.dump.window(window)) + "].controls.";
}

}  // namespace

TEST(EditorGotoCreator, AddAppendsTheCursorCellAsAGotoMove) {
    EditorProject p;
    // The cursor rests at level 0, x 0, y 0; facing 0, "left" steps toward
    // +x and "forward" toward +y: three and four steps, one per glide.
    std::string moves;
    for (int i = 0; i < 7; ++i) moves += std::to_string(kRest + 8 * i) + (i < 3 ? " Left tap\n" : " Up tap\n");
    RunResult r = p.Run(moves + Lines({"100 click TForm1.Button1", "101 click TGotoCreator.Add", "102 click TGotoCreator.Add"}),
                        103);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    ASSERT_EQ(r.dump.ints("editor.cursor"), (std::vector<int>{0, 3, 4}));
    const int w = r.dump.window("TGotoCreator");
    ASSERT_GE(w, 0);
    EXPECT_EQ(r.dump.str("editor.windows[" + std::to_string(w) + "].caption"), "GotoCreator");
    EXPECT_EQ(r.dump.str(Ctl(r, "TGotoCreator") + "gomemo.text"), "goto(3,4,0), goto(3,4,0), ");
    // Appended after what the author typed, whatever the caret.
    r = p.Run(moves + Lines({"100 click TForm1.Button1", "101 type TGotoCreator.gomemo up, ", "102 click TGotoCreator.Add"}),
              103);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.dump.str(Ctl(r, "TGotoCreator") + "gomemo.text"), "up, goto(3,4,0), ");
}

TEST(EditorEventCopies, RightClicksListTheCopiesAndADoubleClickMakesOneTheStamp) {
    EditorProject p;
    // The list is open before the copy: it fills as the author copies.
    const std::string s = Lines({"30 menu TForm1 Event másolatok", "40 PageUp tap", "60 click TForm1.EvenButton",
                                 "61 click TForm1.DXDraw1 100 100 right"});
    RunResult r = p.Run(s, 63, "maps/events.map");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const int w = r.dump.window("Teventcopies");
    ASSERT_GE(w, 0);
    EXPECT_EQ(r.dump.str("editor.windows[" + std::to_string(w) + "].caption"), "eventcopies");
    EXPECT_EQ(r.dump.integer(Ctl(r, "Teventcopies") + "eventes.count"), 1);
    EXPECT_EQ(r.dump.str(Ctl(r, "Teventcopies") + "eventes.lines[0]"), "ev0");
    // Copying ended by a right click on an empty cell, the double click
    // makes the listed copy the stamp again: a left click two cells off
    // places it there.
    r = p.Run(s + Lines({"62 Left tap", "70 click TForm1.DXDraw1 100 100 right", "72 dblclick Teventcopies.eventes ev0",
                         "73 Left tap", "80 press TForm1.DXDraw1 100 100 left",
                         "81 release TForm1.DXDraw1 100 100 left", "82 save"}),
              84, "maps/events.map");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const rw::MapData m = p.readMap("events.map");
    ASSERT_EQ(m.events.size(), 3u);
    EXPECT_EQ(m.events[2].name, "event_2");
    EXPECT_EQ(m.events[2].ap, m.events[0].ap);
    EXPECT_EQ((std::vector<int>{m.events[2].x, m.events[2].y}), (std::vector<int>{2, 0}));
    EXPECT_EQ(r.dump.integer("editor.undo.steps"), 1);
}

TEST(EditorMoveRouteHelp, ShownFromTheMenuAndByF1WithOneLineAWord) {
    EditorProject p;
    for (const std::string open : {"2 menu TForm1 Mozgás parancsok", "2 shortcut TForm1 F1"}) {
        RunResult r = p.Run(open + "\n", 3);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        ASSERT_GE(r.dump.window("THelp_moveevent"), 0) << open;
        EXPECT_EQ(r.dump.integer(Ctl(r, "THelp_moveevent") + "commands.count"), int(rw::MoveRouteHelp::Lines().size()));
        EXPECT_EQ(r.dump.str(Ctl(r, "THelp_moveevent") + "commands.lines[0]"), "up, n, north, u — egy lépés fel (észak)");
    }
}

TEST(EditorMoveRouteHelp, EveryLineReadsAsTheRouteParserReadsIt) {
    // Every word of a one-record line gives that line's one code; every
    // such word of the parser is listed; the forms give their kind.
    std::set<std::string> listed;
    int forms = 0;
    for (const QString& line : rw::MoveRouteHelp::Lines()) {
        const QStringList parts = line.split(QString::fromUtf8(rw::MoveRouteHelp::kSeparator));
        ASSERT_EQ(parts.size(), 2) << line.toStdString();
        ASSERT_FALSE(parts[1].isEmpty());
        const std::string words = parts[0].toStdString();
        const QStringList pieces = parts[0].split(',');
        rw::MoveParseState st;
        const rw::MovePiece first = rw::ClassifyMovePiece(pieces[0].toStdString(), st);
        if (first.kind == rw::MovePiece::Record && words != "forward") {
            std::set<int> codes;
            for (const QString& piece : pieces) {
                const QString w = piece.trimmed();
                rw::MoveParseState one;
                const rw::MovePiece p = rw::ClassifyMovePiece(w.toStdString(), one);
                EXPECT_EQ(p.kind, rw::MovePiece::Record) << w.toStdString();
                codes.insert(p.code);
                listed.insert(w.toStdString());
            }
            EXPECT_EQ(codes.size(), 1u) << words;
            EXPECT_FALSE(parts[1].startsWith(QStringLiteral("kód "))) << words;   // every code has its meaning
            continue;
        }
        ++forms;
        if (first.kind == rw::MovePiece::GotoPart) {
            // «goto(x, y, z)» arrives as three pieces.
            ASSERT_EQ(pieces.size(), 3);
            EXPECT_EQ(rw::ClassifyMovePiece(pieces[1].toStdString(), st).part, 1);
            EXPECT_EQ(rw::ClassifyMovePiece(pieces[2].toStdString(), st).part, 2);
            EXPECT_EQ(st.gotoStage, 0);
        } else {
            EXPECT_NE(first.kind, rw::MovePiece::Bad) << words;
        }
    }
    std::set<std::string> all;
    for (const rw::MoveWord& w : rw::MoveWords()) all.insert(std::string(w.word));
    EXPECT_EQ(listed, all);
    EXPECT_EQ(forms, 7);   // forward, face and unface, spin, random, goto, wait moving
}
