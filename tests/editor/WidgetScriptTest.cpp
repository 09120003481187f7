// The input lines of the headless editor on the kinds of widgets the editor's
// windows are made of: each line must reach the widget as the author's
// action would (the change handlers run), and the dump must show the result.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/Json.h"
#include "common/JsonRead.h"
#include "editor/headless/EditorRunner.h"
#include "support/QtEnvironment.h"

using namespace rw;

namespace {

::testing::Environment* const kQt =
    ::testing::AddGlobalTestEnvironment(new rwtest::QtEnvironment("test_editor", true));

// A window of every kind of control, counting what its handlers saw.
struct TestWindow {
    // The window itself; its object name "TTest" is the prefix each script line uses to reach a
    // control, as in "TTest.eventname".
    QWidget w;
    QLineEdit* edit;
    QPlainTextEdit* memo;
    QComboBox* combo;
    QListWidget* list;
    // Held by value and shown through tree->setModel, so the tests can read the rows that a drop
    // adds straight from the model.
    QStandardItemModel model;
    QTreeView* tree;
    QTabWidget* tabs;
    QCheckBox* box;
    QSlider* slider;
    // Each counter is raised by one handler: edited by textEdited, finished by editingFinished,
    // activated by the combo's activated, removed by the "Töröl" button and fresh by the list's
    // "Új" action.
    int edited = 0, finished = 0, activated = 0, removed = 0, fresh = 0;
    // Text of the tree item last double-clicked, set by the doubleClicked handler.
    QString opened;

    TestWindow() {
        w.setObjectName("TTest");
        w.setWindowTitle("Teszt");
        auto* l = new QVBoxLayout(&w);
        edit = new QLineEdit(&w);
        edit->setObjectName("eventname");
        // Qt emits textEdited only for edits made as a user would make them, not for setText, so a
        // non-zero count shows the type line went through the keyboard path.
        QObject::connect(edit, &QLineEdit::textEdited, [this] { ++edited; });
        // editingFinished fires on Return or when the edit loses focus; the test expects exactly
        // one, caused by the focus line that follows the typing.
        QObject::connect(edit, &QLineEdit::editingFinished, [this] { ++finished; });
        memo = new QPlainTextEdit(&w);
        memo->setObjectName("script");
        combo = new QComboBox(&w);
        combo->setObjectName("combo");
        combo->addItems({"első", "második", "harmadik"});
        // activated, unlike currentIndexChanged, fires only for a user's choice, so a count of one
        // shows that select acted like the author.
        QObject::connect(combo, &QComboBox::activated, [this] { ++activated; });
        list = new QListWidget(&w);
        list->setObjectName("list");
        list->addItems({"x", "y", "z"});
        // The action is attached to the list, so "menu TTest.list Új" can find it by its text and
        // trigger it.
        auto* newItem = new QAction("Új", list);
        list->addAction(newItem);
        QObject::connect(newItem, &QAction::triggered, [this] { ++fresh; });
        // The tree is maps → falu → haz.map plus maps → start.map; script paths join item texts
        // with "/", as in maps/falu/haz.map.
        auto* maps = new QStandardItem("maps");
        auto* falu = new QStandardItem("falu");
        falu->appendRow(new QStandardItem("haz.map"));
        maps->appendRow(falu);
        maps->appendRow(new QStandardItem("start.map"));
        model.appendRow(maps);
        tree = new QTreeView(&w);
        tree->setObjectName("tree");
        tree->setModel(&model);
        // Expanded so that items deep in the tree, such as haz.map under falu, are shown.
        tree->expandAll();
        QObject::connect(tree, &QTreeView::doubleClicked, [this](const QModelIndex& i) { opened = i.data().toString(); });
        tabs = new QTabWidget(&w);
        tabs->setObjectName("tabs");
        // The tab captions are what "select TTest.tabs Második oldal" matches.
        tabs->addTab(new QWidget, "Első oldal");
        tabs->addTab(new QWidget, "Második oldal");
        box = new QCheckBox("Látható", &w);
        box->setObjectName("box");
        slider = new QSlider(Qt::Horizontal, &w);
        slider->setObjectName("slider");
        slider->setRange(0, 100);
        auto* del = new QPushButton("Töröl", &w);   // unnamed: found by its caption
        QObject::connect(del, &QPushButton::clicked, [this] { ++removed; });
        for (QWidget* c : std::initializer_list<QWidget*>{edit, memo, combo, list, tree, tabs, box, slider, del})
            l->addWidget(c);
        w.resize(300, 700);
        w.show();
        // Making the window active lets focus changes and key events reach its controls, and
        // processEvents finishes the show before any line runs.
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
    }
};

// Parses the whole text before running anything, so a parse error runs no line; then runs the
// lines in order and stops at the first failure, leaving its message in error. RunLines does not
// look at the lines' numbers itself. processEvents after each line delivers queued signals before
// the next one.
bool RunLines(WidgetScript& s, const std::string& text, std::string& error) {
    std::vector<EditorLine> lines;
    if (!ParseEditorInput(text, lines, error)) return false;
    for (const auto& l : lines) {
        if (!s.Run(l, error)) return false;
        QApplication::processEvents();
    }
    return true;
}

}  // namespace

// One line for each kind of control; the expectations then check both the widget state and the
// handler counters.
TEST(WidgetScript, LinesReachTheWidgetsAsTheAuthorsActions) {
    TestWindow t;
    ScriptedAsk ask;
    WidgetScript s(nullptr, ask);
    std::string err;
    ASSERT_TRUE(RunLines(s,
                         "1 type TTest.eventname Árvíztűrő kapu\n"
                         "1 focus TTest.script\n"
                         "2 type TTest.script msg Szia!\\nend;\n"
                         "3 select TTest.combo harmadik\n"
                         "3 select TTest.list 1\n"
                         "4 select TTest.tabs Második oldal\n"
                         "4 check TTest.box on\n"
                         "5 slide TTest.slider 42\n"
                         "5 click TTest.Töröl\n"
                         "6 menu TTest.list Új\n"
                         "6 select TTest.tree maps/falu/haz.map\n"
                         "7 dblclick TTest.tree maps/start.map\n"
                         "8 drop TTest.tree maps/start.map maps/falu\n",
                         err))
        << err;
    // The accented text survives the trip from the script line to the QLineEdit.
    EXPECT_EQ(t.edit->text(), QString("Árvíztűrő kapu"));
    EXPECT_GE(t.edited, 1);
    EXPECT_EQ(t.finished, 1);   // leaving the box ran its leave handler
    // The script holds a backslash and an n (written "\\n" in C++), and typing turns it into a
    // real newline in the memo.
    EXPECT_EQ(t.memo->toPlainText(), QString("msg Szia!\nend;"));
    // "harmadik" is the third item, so index 2.
    EXPECT_EQ(t.combo->currentIndex(), 2);
    EXPECT_EQ(t.activated, 1);
    // The list is selected by row number: row 1 is "y".
    EXPECT_EQ(t.list->currentRow(), 1);
    EXPECT_EQ(t.tabs->currentIndex(), 1);
    EXPECT_TRUE(t.box->isChecked());
    EXPECT_EQ(t.slider->value(), 42);
    EXPECT_EQ(t.removed, 1);
    EXPECT_EQ(t.fresh, 1);
    // select sets the tree's current index to the item at the end of the path.
    EXPECT_EQ(t.tree->currentIndex().data().toString(), QString("haz.map"));
    EXPECT_EQ(t.opened, QString("start.map"));
    EXPECT_EQ(t.model.item(0)->child(0)->rowCount(), 2);   // falu got a copy of start.map

    // The dump shows them under their names, the tree's lines indented.
    JsonWriter j;
    DumpWindows(j);
    JsonDocument d;
    // The dump must parse as JSON before the substring searches below mean anything.
    ASSERT_TRUE(d.parse(j.str(), err)) << err;
    const std::string dump = j.str();
    EXPECT_NE(dump.find("\"class\":\"TTest\""), std::string::npos);
    EXPECT_NE(dump.find("\"eventname\":{\"text\":\"Árvíztűrő kapu\""), std::string::npos) << dump;
    // Two spaces per level: maps at depth 0, falu at 2, haz.map and the copied start.map at 4, the
    // original start.map still at 2.
    EXPECT_NE(dump.find("\"lines\":[\"maps\",\"  falu\",\"    haz.map\",\"    start.map\",\"  start.map\"]"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("\"slider\":{\"value\":42"), std::string::npos) << dump;
    // The unnamed button appears in the dump under its caption.
    EXPECT_NE(dump.find("\"Töröl\":{\"text\":\"Töröl\""), std::string::npos) << dump;
}

TEST(WidgetScript, CtrlClickSelectsMoreAndADropDragsTheSelection) {
    TestWindow t;
    // QTreeView defaults to single selection; extended selection is what lets addselect keep the
    // earlier item selected.
    t.tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ScriptedAsk ask;
    WidgetScript s(nullptr, ask);
    std::string err;
    ASSERT_TRUE(RunLines(s,
                         "1 select TTest.tree maps/start.map\n"
                         "2 addselect TTest.tree maps/falu/haz.map\n"
                         "3 drop TTest.tree maps/start.map maps\n",
                         err))
        << err;
    EXPECT_EQ(t.tree->selectionModel()->selectedRows().size(), 2);
    // Both selected items were dropped on "maps".
    EXPECT_EQ(t.model.item(0)->rowCount(), 4);
    // addselect needs an item view, so it fails on a check box.
    EXPECT_FALSE(RunLines(s, "1 addselect TTest.box x\n", err));
}

TEST(WidgetScript, UnknownItemsAndBadArgumentsAreErrors) {
    TestWindow t;
    ScriptedAsk ask;
    WidgetScript s(nullptr, ask);
    // Unknown items (negyedik, nincs.map), a tab index past the two tabs, a check value other than
    // on or off, a non-numeric slide, a missing menu action, typing into a check box, an unknown
    // control and commands the script refuses all fail.
    for (const char* line : {"1 select TTest.combo negyedik", "1 select TTest.tree maps/nincs.map",
                             "1 dblclick TTest.tree maps/falu/nincs.map", "1 select TTest.tabs 7",
                             "1 check TTest.box talán", "1 slide TTest.slider sok", "1 menu TTest.list Nincs",
                             "1 type TTest.box szöveg", "1 click TTest.nincs", "1 Up down", "1 undo"}) {
        // A fresh error string per line, so the non-empty check belongs to that line alone.
        std::string err;
        EXPECT_FALSE(RunLines(s, line, err)) << line;
        EXPECT_FALSE(err.empty()) << line;
    }
}

TEST(WidgetScript, QuestionsTakeTheQueuedAnswersAndCancelWithoutOne) {
    ScriptedAsk ask;
    // The queue is shared by all kinds of question and consumed in order, whichever kind asks.
    ask.answers = {"Yes", "maps/falu/haz.map", "No"};
    EXPECT_EQ(ask.Question("Kilépés", "Mented?"), IAsk::Yes);
    EXPECT_EQ(ask.OpenFile("Térkép megnyitása", "", ""), QString("maps/falu/haz.map"));
    EXPECT_EQ(ask.Question("Kilépés", "Mented?"), IAsk::No);
    // With the queue empty a question answers Cancel, an open-file box returns an empty string,
    // and Confirm and InputText return false.
    EXPECT_EQ(ask.Question("Kilépés", "Mented?"), IAsk::Cancel);   // none waiting
    EXPECT_EQ(ask.OpenFile("Térkép megnyitása", "", ""), QString());
    // Every call is recorded as "title: text -> answer", including the unanswered ones: three
    // Question calls and two OpenFile calls make 5.
    ASSERT_EQ(ask.modals.size(), 5u);
    EXPECT_EQ(ask.modals[3], "Kilépés: Mented? -> Cancel");
    // An OK / Cancel warning and an input box.
    ask.answers = {"OK", "Cancel", "falu", "Cancel"};
    EXPECT_TRUE(ask.Confirm("Térképfa", "Biztosan törlöd? (maps/a.map)"));
    EXPECT_FALSE(ask.Confirm("Térképfa", "Biztosan törlöd? (maps/a.map)"));
    QString text;
    EXPECT_TRUE(ask.InputText("Új mappa létrehozása", "maps/", text));
    EXPECT_EQ(text, QString("falu"));
    // A "Cancel" answer to an input box returns false.
    EXPECT_FALSE(ask.InputText("Új mappa létrehozása", "maps/", text));
    EXPECT_FALSE(ask.Confirm("Térképfa", "?"));   // none waiting
    EXPECT_EQ(ask.modals[7], "Új mappa létrehozása: maps/ -> falu");
}

TEST(WidgetScript, ModalDialogKeepsFramesAndLinesRunning) {
    // A button opens a modal dialog (its own event loop); the frames go on
    // and a later line presses its OK. Without that line the dialog is
    // closed unanswered when the script ends.
    struct Case {
        // Lines are applied by frame number here, unlike RunLines.
        std::string script;
        int result;               // what exec() returned
        std::vector<bool> modal;  // whether the dialog showed during each frame
    } cases[] = {
        {"1 click TTest.Megnyit\n3 type TGraphiForm.name kard\n4 click TGraphiForm.OK\n", QDialog::Accepted,
         {false, true, true, true, false, false}},
        {"1 click TTest.Megnyit\n", QDialog::Rejected, {false, true, true, true, true, true}},
    };
    // Each case builds its own window and button, so one dialog never outlives its case.
    for (const auto& c : cases) {
        TestWindow t;
        // The button is not in the layout; show() makes it visible so "click TTest.Megnyit" can
        // find it by caption.
        auto* open = new QPushButton("Megnyit", &t.w);
        open->show();
        int result = -1;
        QString typed;
        // exec() runs its own event loop inside this handler; the expected vectors show the frames
        // and later lines still run while it is open.
        QObject::connect(open, &QPushButton::clicked, [&] {
            QDialog d(&t.w);
            d.setObjectName("TGraphiForm");
            auto* name = new QLineEdit(&d);
            name->setObjectName("name");
            auto* ok = new QPushButton("OK", &d);
            // Without a layout both children would sit at (0, 0); moving OK down keeps them apart.
            ok->move(0, 40);
            QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
            result = d.exec();
            typed = name->text();
        });
        ScriptedAsk ask;
        WidgetScript s(nullptr, ask);
        std::vector<EditorLine> lines;
        std::string err;
        ASSERT_TRUE(ParseEditorInput(c.script, lines, err)) << err;
        std::vector<bool> modal;
        // Six frames, each sampling whether a modal widget is active: in the first case the dialog
        // appears with the click and is gone after the line-4 OK; in the second it stays until the
        // end.
        const FrameLoopResult r = RunScriptFrames(s, lines, 6, [&](long) { modal.push_back(QApplication::activeModalWidget() != nullptr); });
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.frames, 6);
        EXPECT_EQ(modal, c.modal) << c.script;
        // Lets the nested exec() return so the handler stores result and typed before they are
        // checked.
        QApplication::processEvents();
        EXPECT_EQ(result, c.result) << c.script;
        if (c.result == QDialog::Accepted) {
            EXPECT_EQ(typed, QString("kard"));
        }
    }
}
