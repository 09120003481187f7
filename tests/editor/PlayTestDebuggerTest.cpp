// The debugger window of a play window (F9), used as the author uses it:
// the switch's box ticked in its table opens the door in the next frame,
// a variable typed there holds from then on. Runs under xvfb-run with the
// editor's tests (the play window draws with OpenGL).
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTableWidget>

#include <memory>

#include "editor/PlayWindow.h"
#include "editor/debugger/DebuggerWindow.h"
#include "root/Debugger.h"
#include "root/Unit1.h"
#include "support/Builders.h"
#include "support/TestSupport.h"
#include "world/GameData.h"

using namespace rw;

namespace {

TEST(PlayTestDebugger, TickingASwitchInTheWindowOpensTheDoorInTheNextFrame) {
    rwtest::TempDir dir;
    ASSERT_TRUE(rwtest::WriteGameIcon(dir.path()));
    for (const char* f : {"chipset/sheet.bmp", "charset/sheet.bmp", "animation/sheet.bmp"})
        ASSERT_TRUE(rwtest::WriteBmp(dir / f, rwtest::Solid(16, 16)));
    GameDatabase db;
    db.switchNames[5].set("kapu");
    ASSERT_TRUE(rwtest::WriteDatabase(dir / "gamedata.vx3", db));
    WorldGrid g = rwtest::Grid(2, 6, 6);
    rwtest::Floor(g);
    ASSERT_TRUE(rwtest::WriteMap(dir / "maps/door.map", g, rwtest::Sheets("sheet.bmp", "sheet.bmp", "sheet.bmp"),
                                 {rwtest::NewEvent("door").At(2, 2).Page("if switch[5] on;\nhide[this];\nendif;").Trigger(
                                     TriggerParallel)}));

    PlayWindow w(dir.path(), "");
    w.SetTestPlay("maps/door.map", false, {}, "");
    bool started = false;
    QObject::connect(&w, &PlayWindow::started, [&] { started = true; });
    w.show();
    QElapsedTimer t;
    t.start();
    while (!started && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(started);
    TForm1& f = *w.form();
    EXPECT_EQ(f.maps.running.file, "door.map");

    QKeyEvent press(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier), release(QEvent::KeyRelease, Qt::Key_F9, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    QApplication::sendEvent(&w, &release);
    ASSERT_TRUE(w.debuggerWindow() && w.debuggerWindow()->isVisible());
    EXPECT_TRUE(w.debugger()->open);
    auto* switches = w.debuggerWindow()->findChild<QTableWidget*>(QStringLiteral("switches"));
    auto* variables = w.debuggerWindow()->findChild<QTableWidget*>(QStringLiteral("variables"));
    ASSERT_TRUE(switches && variables);
    ASSERT_GE(switches->rowCount(), 6);
    EXPECT_EQ(switches->item(5, 1)->text(), QStringLiteral("kapu"));
    switches->item(5, 2)->setCheckState(Qt::Checked);
    variables->item(3, 2)->setText(QStringLiteral("42"));
    EXPECT_EQ(w.debugger()->pending(), 2u);
    EXPECT_EQ(f.game.db->switches[5], 0);
    EXPECT_TRUE(f.game.world.events[0].visible);
    ASSERT_TRUE(w.Tick());
    EXPECT_EQ(f.game.db->switches[5], 1);
    EXPECT_EQ(f.game.db->variables[3], 42);
    EXPECT_FALSE(f.game.world.events[0].visible);
    // A wrong value says why and changes nothing.
    variables->item(4, 2)->setText(QStringLiteral("sok"));
    EXPECT_EQ(w.debugger()->pending(), 0u);
    w.close();
    EXPECT_FALSE(w.debuggerWindow()->isVisible());
}

}  // namespace
