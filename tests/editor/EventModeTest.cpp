// Event mode on the 3D view, driven through the real widgets: a click
// creates and opens, a click on an event opens it, a long press moves it,
// a right click copies and left clicks stamp copies, the Delete key removes
// the cursor cell's events with their light. Each is saved and read back,
// and undone and redone.
#include "editor/EditorFixture.h"

using edtest::EditorProject;
using edtest::RunResult;
using edtest::kRest;
using edtest::Lines;

namespace {

std::string Window(const RunResult& r, const std::string& cls) {
    return "editor.windows[" + std::to_string(r.dump.window(cls)) + "].";
}

std::string At(int frame, const std::string& line) { return std::to_string(frame) + " " + line; }

// The event light sum's red of cell (z, x, y) as the map file stores it
// (reading a map sets the sums to 0, so the bytes are read directly).
int32_t StoredEventLightR(const std::vector<uint8_t>& file, int yCount, int xCount, int z, int x, int y) {
    const size_t cell = (size_t(z) * size_t(xCount) + size_t(x)) * size_t(yCount) + size_t(y);
    const size_t at = rw::kMapHeaderSize + cell * rw::wmap::kStoredSize + 80 + 24;
    if (at + 4 > file.size()) return -12345;
    return int32_t(uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
                   uint32_t(file[at + 3]) << 24);
}

}  // namespace

TEST(EventMode, OneClickCreatesOneEventAndOpensItAClickOnItCreatesNothing) {
    EditorProject p;
    const auto original = p.mapBytes("small.map");
    const std::string create = Lines({"10 click TForm1.EvenButton", At(kRest, "click TForm1.DXDraw1 200 200")});
    struct Case {
        std::string more;
        int events;          // in the file saved at the end
        bool windowShown;
        int steps;
    } cases[] = {
        {"", 1, true, 1},
        // Closed, then a click on the new event opens it again.
        {Lines({At(kRest + 4, "close TObjectEditor"), At(kRest + 6, "click TForm1.DXDraw1 200 200")}), 1, true, 1},
        // Creating undone: the event and its window are gone; redone: back.
        {Lines({At(kRest + 4, "undo")}), 0, false, 1},
        {Lines({At(kRest + 4, "undo"), At(kRest + 5, "redo")}), 1, false, 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(rw::WriteFileAtomic(p.mapPath("small.map"), original));
        RunResult r = p.Run(create + c.more + At(kRest + 10, "save") + "\n", kRest + 12);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(r.dump.integer("editor.undo.steps"), c.steps) << c.more;
        EXPECT_EQ(r.dump.window("TObjectEditor") >= 0, c.windowShown) << c.more;
        rw::MapData m = p.readMap("small.map");
        ASSERT_EQ(int(m.events.size()), c.events) << c.more;
        if (c.events == 0) {
            EXPECT_EQ(edtest::FirstDiff(p.mapBytes("small.map"), original), -1);
            continue;
        }
        EXPECT_EQ(m.events[0].name, "event_0");
        EXPECT_EQ((std::vector<int>{m.events[0].z, m.events[0].x, m.events[0].y}), (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(r.dump.str("events[0].name"), "event_0");
        EXPECT_EQ(r.dump.at("events[1]"), nullptr);
        if (!c.windowShown) continue;
        const std::string w = Window(r, "TObjectEditor");
        EXPECT_EQ(r.dump.str(w + "caption"), "Event id: 0 - Event Editor");
        EXPECT_EQ(r.dump.str(w + "controls.eventname.text"), "event_0");
        // The cursor hides while the window shows; the animation dialog shows below it.
        EXPECT_GE(r.dump.window("Tanimform"), 0);
    }
}

TEST(EventMode, AShortPressOpensTheEventALongOneMovesIt) {
    EditorProject p;
    const auto original = p.mapBytes("events.map");
    // ev0 stands at x 0, y 0 on level 1, where the cursor goes with PageUp.
    const std::string on = Lines({At(kRest, "PageUp tap"), At(kRest + 5, "click TForm1.EvenButton")});
    const int down = 60;
    // Released after 3 frames (51 ms): it opens and nothing moves.
    RunResult shortPress = p.Run(on + Lines({At(down, "press TForm1.DXDraw1 200 200 left"),
                                             At(down + 3, "release TForm1.DXDraw1 200 200 left"), At(down + 6, "save")}),
                                 down + 8, "maps/events.map");
    ASSERT_EQ(shortPress.status, 0) << shortPress.stderrText;
    EXPECT_EQ(shortPress.dump.str(Window(shortPress, "TObjectEditor") + "caption"), "Event id: 0 - Event Editor");
    EXPECT_EQ(shortPress.dump.integer("editor.undo.steps"), 0);
    EXPECT_EQ(edtest::FirstDiff(p.mapBytes("events.map"), original), -1);
    // Held past 200 ms (12 frames), then the cursor walks two cells toward
    // +x: the event follows, no window opens, one step.
    const std::string hold = on + Lines({At(down, "press TForm1.DXDraw1 200 200 left"), At(down + 15, "Left down"),
                                         At(down + 25, "Left up"), At(down + 40, "release TForm1.DXDraw1 200 200 left")});
    struct Case {
        std::string more;
        int x;
    } cases[] = {{"", 2}, {At(down + 42, "undo"), 0}, {At(down + 42, "undo") + "\n" + At(down + 43, "redo"), 2}};
    for (const Case& c : cases) {
        ASSERT_TRUE(rw::WriteFileAtomic(p.mapPath("events.map"), original));
        RunResult r = p.Run(hold + c.more + "\n" + At(down + 45, "save") + "\n", down + 47, "maps/events.map");
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(r.dump.window("TObjectEditor"), -1) << c.more;
        EXPECT_EQ(r.dump.integer("editor.undo.steps"), 1) << c.more;
        EXPECT_EQ(r.dump.integer("events[0].x"), c.x) << c.more;
        rw::MapData m = p.readMap("events.map");
        ASSERT_EQ(m.events.size(), 2u);
        EXPECT_EQ((std::vector<int>{m.events[0].z, m.events[0].x, m.events[0].y}), (std::vector<int>{1, c.x, 0})) << c.more;
        if (c.x == 0) EXPECT_EQ(edtest::FirstDiff(p.mapBytes("events.map"), original), -1);
    }
}

TEST(EventMode, CopiesAreStampedWithTheirOwnIndexUntilARightClickOnAnEmptyCell) {
    EditorProject p;
    const auto original = p.mapBytes("events.map");
    const std::string stamp = Lines({
        At(kRest, "PageUp tap"), At(kRest + 5, "click TForm1.EvenButton"),
        "60 click TForm1.DXDraw1 100 100 right",   // copies ev0
        "61 Left tap", "70 click TForm1.DXDraw1 100 100",
        "71 Left tap", "80 click TForm1.DXDraw1 100 100",
        "81 Up tap", "90 click TForm1.DXDraw1 100 100 right",   // an empty cell: copying ends
    });
    struct Case {
        std::string more;
        size_t events;
    } cases[] = {{"", 4}, {"92 undo\n93 undo\n", 2}, {"92 undo\n93 undo\n94 redo\n", 3}};
    for (const Case& c : cases) {
        ASSERT_TRUE(rw::WriteFileAtomic(p.mapPath("events.map"), original));
        RunResult r = p.Run(stamp + c.more + "96 save\n", 98, "maps/events.map");
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(r.dump.integer("editor.copied_event"), -1);
        EXPECT_EQ(r.dump.window("TObjectEditor"), -1) << "stamping opens nothing";
        rw::MapData m = p.readMap("events.map");
        ASSERT_EQ(m.events.size(), c.events) << c.more;
        for (size_t i = 2; i < m.events.size(); ++i) {
            EXPECT_EQ(m.events[i].name, "event_" + std::to_string(i));
            EXPECT_EQ((std::vector<int>{m.events[i].z, m.events[i].x, m.events[i].y}), (std::vector<int>{1, int(i) - 1, 0}));
            EXPECT_EQ(m.events[i].ap, m.events[0].ap);
            EXPECT_EQ(m.events[i].pages, m.events[0].pages);
        }
        if (c.events == 2) EXPECT_EQ(edtest::FirstDiff(p.mapBytes("events.map"), original), -1);
    }
}

TEST(EventMode, DeleteTakesTheEventAndItsLightFromTheNeighbours) {
    EditorProject p;
    const auto original = p.mapBytes("small.map");
    // A red event at (0, 0, 0): its light reaches the cell beside it.
    const std::string lit = Lines({"10 click TForm1.EvenButton", "11 click TForm1.Image1", "12 slide TForm1.trackR 50",
                                   At(kRest, "click TForm1.DXDraw1 200 200"), At(kRest + 3, "close TObjectEditor")});
    RunResult placed = p.Run(lit + At(kRest + 6, "save") + "\n", kRest + 8);
    ASSERT_EQ(placed.status, 0) << placed.stderrText;
    const auto withLight = p.mapBytes("small.map");
    EXPECT_GT(StoredEventLightR(withLight, 8, 8, 0, 1, 0), 0);
    ASSERT_EQ(p.readMap("small.map").events.size(), 1u);
    // The Delete key on the view: the file is the original again.
    const std::string del = Lines({At(kRest + 6, "keyin TForm1.DXDraw1 Delete down"), At(kRest + 7, "keyin TForm1.DXDraw1 Delete up")});
    struct Case {
        std::string more;
        const std::vector<uint8_t>* file;
    } cases[] = {{"", &original}, {At(kRest + 9, "undo") + "\n", &withLight},
                 {At(kRest + 9, "undo") + "\n" + At(kRest + 10, "redo") + "\n", &original}};
    for (const Case& c : cases) {
        ASSERT_TRUE(rw::WriteFileAtomic(p.mapPath("small.map"), original));
        RunResult r = p.Run(lit + del + c.more + At(kRest + 12, "save") + "\n", kRest + 14);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(r.dump.integer("editor.undo.steps"), 2) << c.more;
        EXPECT_EQ(edtest::FirstDiff(p.mapBytes("small.map"), *c.file), -1) << c.more;
    }
}
