// Random sequences of every map command on small maps: applying them all and
// then undoing them all gives back the exact bytes of the grid (light sums
// included), the settings and the events; redoing them all gives the exact
// bytes the sequence produced.
#include <gtest/gtest.h>

#include <random>

#include "edit/AddEvent.h"
#include "edit/DeleteEvents.h"
#include "edit/EditEvent.h"
#include "edit/EditMapSettings.h"
#include "edit/FloodLevel.h"
#include "edit/MoveEvent.h"
#include "edit/ResizeMap.h"
#include "edit/SetSheetName.h"
#include "edit/SetSkyBox.h"
#include "edit/StampCells.h"
#include "EditFixture.h"

using namespace rw;
using rwtest::EditMap;

namespace {

// Builds one random command against the map as it stands now, so sizes and event counts follow
// earlier resizes and deletes. Cases 0 to 3 make a stamp four times as likely as any other
// command. Cases 6 to 8 need an event; with none they break out to the stamp at the end, which
// takes a new stroke number.
std::unique_ptr<EditCommand> RandomCommand(EditMap& m, std::mt19937& rng, uint64_t& stroke) {
    WorldGrid& g = m.world.grid;
    // Reads the grid's current counts on each call, so the cell lies inside the map even after a
    // ResizeMap has shrunk it.
    auto cell = [&](int& z, int& x, int& y) {
        z = int(rng() % uint32_t(g.zCount()));
        x = int(rng() % uint32_t(g.xCount()));
        y = int(rng() % uint32_t(g.yCount()));
    };
    int z, x, y;
    const int n = int(m.world.events.size());
    switch (rng() % 13) {
        case 0: case 1: case 2: case 3: {
            cell(z, x, y);
            // About one stamp in three moves to a new stroke number, so runs of stamps share one
            // number between changes.
            if (rng() % 3 == 0) ++stroke;   // a stroke of a few cells
            return std::make_unique<StampCells>(m.doc, z, x, y, rwtest::RandomLook(rng), rwtest::RandomColour(rng), stroke);
        }
        case 4:
            return std::make_unique<FloodLevel>(m.doc, int(rng() % uint32_t(g.zCount())), rwtest::RandomLook(rng));
        case 5: {
            cell(z, x, y);
            EventRecord e;
            e.x = x; e.y = y; e.z = z;
            e.light = rwtest::RandomColour(rng);
            // n is the count at this moment, so after a delete a new event can repeat an existing
            // name.
            e.name = "event_" + std::to_string(n);
            return std::make_unique<AddEvent>(m.doc, e);
        }
        case 6:
            if (n == 0) break;
            {
                const NPC& e = m.world.events[rng() % uint32_t(n)];
                return std::make_unique<DeleteEvents>(m.doc, e.z, e.x, e.y);
            }
        case 7:
            if (n == 0) break;
            cell(z, x, y);
            return std::make_unique<MoveEvent>(m.doc, int(rng() % uint32_t(n)), z, x, y);
        case 8:
            if (n == 0) break;
            {
                const int i = int(rng() % uint32_t(n));
                EventRecord after = m.world.events[size_t(i)].record();
                after.ap = rwtest::RandomLook(rng);
                after.light = rwtest::RandomColour(rng);
                // The modulo keeps the page index in 0 to 19.
                after.pages[rng() % 20] = "msg[" + std::to_string(rng() % 100) + "]";
                return std::make_unique<EditEvent>(m.doc, i, after, rng() % 2);
            }
        case 9:
            return std::make_unique<SetSkyBox>(m.doc, std::array<std::string, 6>{
                "a" + std::to_string(rng() % 9), "", "c.bmp", "", "e", std::to_string(rng())});
        case 10:
            return std::make_unique<SetSheetName>(m.doc, int(rng() % 3), "sheet" + std::to_string(rng() % 9) + ".bmp");
        case 11:
            // Sizes run from 1 to 4 levels and 1 to 9 by 1 to 9 cells, so a resize can cut away
            // lit cells and events that undo must bring back for the start snapshot to match.
            return std::make_unique<ResizeMap>(m.doc, 1 + int(rng() % 4), 1 + int(rng() % 9), 1 + int(rng() % 9),
                                               rng() % 2);
        case 12: {
            MapSettingsChange c;
            if (rng() % 2) c.size = std::array<int, 3>{1 + int(rng() % 4), 1 + int(rng() % 9), 1 + int(rng() % 9)};
            c.repeating = rng() % 2;
            if (rng() % 2) c.sheets[rng() % 3] = "s" + std::to_string(rng() % 9) + ".bmp";
            return std::make_unique<EditMapSettings>(m.doc, c);
        }
    }
    // Reached only when an event command found no events.
    cell(z, x, y);
    return std::make_unique<StampCells>(m.doc, z, x, y, rwtest::RandomLook(rng), rwtest::RandomColour(rng), ++stroke);
}

class CommandSequence : public ::testing::TestWithParam<std::tuple<uint32_t, bool>> {};

TEST_P(CommandSequence, RevertAllGivesTheStartAndRedoAllGivesTheEnd) {
    const auto [seed, repeating] = GetParam();
    std::mt19937 rng(seed);
    EditMap m(3, 7, 6, repeating);
    // The undo loop below is expected to reach the start snapshot, so no pushed command may be
    // dropped from the stack.
    m.doc.stack().setLimit(0);
    // A start with lights in both kinds of sums.
    for (int i = 0; i < 20; ++i) {
        int z = int(rng() % 3), x = int(rng() % 7), y = int(rng() % 6);
        wmap& c = m.world.grid.at(z, x, y);
        c.ap = rwtest::RandomLook(rng);
        c.light = rwtest::RandomColour(rng);
        SpreadLight(m.world.grid, z, x, y, c.light.r, c.light.g, c.light.b, LightTarget::Block);
    }
    for (int i = 0; i < 4; ++i)
        m.AddEvent(int(rng() % 3), int(rng() % 7), int(rng() % 6), rwtest::RandomColour(rng), i % 2 == 0);
    // The editor's cursor light is on while the author works.
    m.doc.setCursorLight(1, 2, 3, Rgb{40, -20, 10});
    // The snapshot is taken with the cursor light on, so every later comparison includes its
    // light.
    const auto start = rwtest::Snapshot(m.world);

    uint64_t stroke = 1;
    int applied = 0;
    for (int i = 0; i < 150; ++i)
        if (m.doc.push(RandomCommand(m, rng, stroke))) ++applied;
    // Not every push counts as applied. The stack is checked separately, because its count can be
    // lower than the number applied.
    ASSERT_GT(applied, 100);
    ASSERT_GT(m.doc.stack().count(), 20);
    const auto end = rwtest::Snapshot(m.world);

    while (m.doc.stack().undo()) {}
    EXPECT_TRUE(rwtest::Snapshot(m.world) == start);
    // Undoing everything returns the document to its start, so it must no longer read as dirty.
    EXPECT_FALSE(m.doc.isDirty());
    while (m.doc.stack().redo()) {}
    EXPECT_TRUE(rwtest::Snapshot(m.world) == end);
    // The cursor light comes off exactly as it went on.
    m.doc.clearCursorLight();
    while (m.doc.stack().undo()) {}
    m.doc.setCursorLight(1, 2, 3, Rgb{40, -20, 10});
    EXPECT_TRUE(rwtest::Snapshot(m.world) == start);
}

// Six seeds, each with repeating off and on, make 12 runs.
INSTANTIATE_TEST_SUITE_P(Seeds, CommandSequence,
                         ::testing::Combine(::testing::Values(1u, 2u, 3u, 4u, 5u, 6u), ::testing::Bool()));

}  // namespace

namespace {

// Bytes a stroke over `cells` cells holds for undo, after the button is up.
size_t StrokeBytes(int n, int cells, bool alternate) {
    // The cells are laid row by row on level 1 at (i%n, i/n), so cells must not exceed n*n. For
    // example, 5100 fits in 100 by 100, which is 10000.
    EditMap m(3, n, n);
    Appearance a, b;
    a.shape = ShapeCube;
    b.shape = ShapeCrossed;
    // Every push uses stroke 1, and the check below expects one stack entry once the stroke is
    // closed.
    for (int i = 0; i < cells; ++i)
        m.doc.push(std::make_unique<StampCells>(m.doc, 1, i % n, i / n, alternate && i % 2 ? b : a,
                                                Rgb{alternate && i % 3 ? 20 : 0, 0, 0}, 1));
    m.doc.stack().breakMerge();
    EXPECT_EQ(m.doc.stack().count(), 1);
    return m.doc.stack().memoryBytes();
}

TEST(UndoMemory, GrowsWithTheCellsChangedNotWithTheMap) {
    // The same 5 cells must cost the same bytes on a 10 by 10 map as on a 300 by 300 one.
    EXPECT_EQ(StrokeBytes(10, 5, false), StrokeBytes(300, 5, false));
    for (bool alternate : {false, true}) {
        const size_t small = StrokeBytes(100, 100, alternate), large = StrokeBytes(100, 5100, alternate);
        // The 5000 extra cells may add at most 2 × 116 = 232 bytes each on average. A difference
        // of 1160000 bytes sits exactly at the bound.
        EXPECT_LE(double(large - small) / 5000.0, 2.0 * 116) << "alternating looks: " << alternate;
    }
}

}  // namespace
