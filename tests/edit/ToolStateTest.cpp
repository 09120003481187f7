// The editor's tool algorithms: selection, shapes and sides, placing and
// picking blocks, events placed, opened, held, moved, copied and deleted,
// the track bars and the editor camera.
#include <gtest/gtest.h>

#include "edit/DatabaseDocument.h"
#include "edit/EditEvent.h"
#include "edit/ToolState.h"
#include "runtime/camerr.h"
#include "EditFixture.h"

using namespace rw;
using rwtest::EditMap;

namespace {

struct Requests : ToolListener {
    std::vector<int> opened, sheets;
    void eventWindowRequested(int i) override { opened.push_back(i); }
    void sheetRequested(int k) override { sheets.push_back(k); }
};

struct Tools : EditMap {
    Camera cam;
    std::unique_ptr<GameDatabase> dbOwner = std::make_unique<GameDatabase>();
    DatabaseDocument db{dbOwner, "/nonexistent/gamedata.vx3"};
    ToolState t{doc, &db, cam};
    Requests req;

    Tools() : EditMap(4, 10, 10) {
        cam.L = CamVec{4.0, 0, 4.0};
        t.listener = &req;
        t.sheet = 0;
    }
    // Puts the look point over cell (z, x, y) with the camera at rest.
    void Cursor(int z, int x, int y) {
        cam.T = CamVec{-16.0 * (z + cam.L.v / 2), 16.0 * x, 16.0 * y};
        cam.C = cam.E = CamVec{cam.T.v - 32, cam.T.x, cam.T.z - 64};
    }
    // One editor frame: the camera step (with PlaceBlock) and the hold check.
    void Frame(int ms = 17) {
        InputState none;
        t.CameraStep(none);
        t.HoldCheck(ms);
    }
    // A click on the 3D view with a frame between press and release, and
    // the frame after it.
    void Click(MouseButton b = MouseButton::Left) {
        t.ViewMouseDown(b);
        Frame();
        t.ViewMouseUp();
        Frame();
    }
};

TEST(ToolSelection, DragsAreNormalisedForTheShape) {
    struct Case {
        int shape, side;
        int fromX, fromY, toX, toY;    // tiles
        TileSelection sel;
    } cases[] = {
        {4, 0, 5, 5, 2, 7, {2, 5, 2, 7}},     // dragging left moves the anchor
        {4, 0, 2, 2, 4, 3, {2, 2, 4, 3}},
        {1, 0, 2, 2, 4, 3, {4, 3, 4, 3}},     // a cube side is one tile
        {1, 4, 1, 1, 3, 3, {3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        Tools f;
        f.t.ShapeClick(c.shape - 1);
        f.t.SideClick(c.side);
        f.t.SheetMouseDown(16 * c.fromX + 3, 16 * c.fromY + 15);
        f.t.SheetMouseMove(16 * c.toX + 1, 16 * c.toY);
        f.t.SheetMouseUp(16 * c.toX + 1, 16 * c.toY, MouseButton::Left);
        EXPECT_EQ(f.t.sel, c.sel) << "shape " << c.shape << " to " << c.toX << "," << c.toY;
        const TileRect& r = f.t.tmpl.sides[c.side];
        EXPECT_EQ(r, (TileRect{c.sel.x1, c.sel.y1, c.sel.x2, c.sel.y2}));
    }
}

TEST(ToolSelection, ACharacterTakesTheMiddleFrameOfEachRow) {
    Tools f;
    f.t.ShapeClick(ShapeCharacter - 1);
    f.t.SheetMouseDown(16 * 9 + 5, 16 * 13 + 2);   // inside the block whose corner is tile (6, 8)
    f.t.SheetMouseUp(16 * 9 + 5, 16 * 13 + 2, MouseButton::Left);
    const TileRect want[4] = {{8, 8, 9, 9}, {8, 10, 9, 11}, {8, 12, 9, 13}, {8, 14, 9, 15}};
    for (int s = 0; s < 4; ++s) EXPECT_EQ(f.t.tmpl.sides[s], want[s]) << "side " << s;
    EXPECT_EQ(f.t.sel, (TileSelection{8, 8, 9, 9}));
}

TEST(ToolSelection, RightClicksStepThroughTheSides) {
    Tools cube;
    cube.t.ShapeClick(ShapeCube - 1);
    std::vector<int> sides;
    for (int i = 0; i < 6; ++i) {
        cube.t.SheetMouseDown(16 * i, 0);
        cube.t.SheetMouseUp(16 * i, 0, MouseButton::Right);
        sides.push_back(cube.t.side);
    }
    EXPECT_EQ(sides, (std::vector<int>{1, 2, 3, 4, 5, 0}));
    for (int s = 0; s < 6; ++s) EXPECT_EQ(cube.t.tmpl.sides[s].left, s) << "side " << s << " dressed in turn";

    Tools walk;
    walk.t.ShapeClick(ShapeWalkAround - 1);
    for (int i = 0; i < 9; ++i) {
        walk.t.SheetMouseDown(0, 0);
        walk.t.SheetMouseUp(0, 0, MouseButton::Right);
        EXPECT_LE(walk.t.side, 3);
    }
    walk.t.SideClick(SideTop);
    EXPECT_EQ(walk.t.side, SideWest);
    walk.t.SideClick(SideBottom);
    EXPECT_EQ(walk.t.side, SideWest);
}

TEST(ToolSelection, RectanglesTurnTowardTheCameraAndBlocksTurn) {
    Tools f;
    f.t.ShapeClick(ShapeRectNS - 1);   // facing 0: a north-south rectangle would be seen edge-on
    EXPECT_EQ(f.t.tmpl.shape, ShapeRectEW);
    EXPECT_EQ(f.t.shape, ShapeRectEW);
    f.Cursor(1, 3, 3);
    f.t.TurnCamera(-1);
    EXPECT_EQ(f.cam.rotStep, 3);
    EXPECT_EQ(f.t.tmpl.shape, ShapeRectNS);
    f.Cursor(1, 3, 3);
    f.t.TurnCamera(+1);
    EXPECT_EQ(f.cam.rotStep, 0);
    EXPECT_EQ(f.t.tmpl.shape, ShapeRectEW);

    f.t.ShapeClick(ShapeCube - 1);
    for (int s = 0; s < 4; ++s) f.t.tmpl.sides[s] = TileRect{uint16_t(s), 0, uint16_t(s), 0};
    f.t.TurnBlock(true);
    EXPECT_EQ(f.t.tmpl.sides[0].left, 3);
    EXPECT_EQ(f.t.tmpl.sides[1].left, 0);
    f.t.TurnBlock(false);
    f.t.TurnBlock(false);
    EXPECT_EQ(f.t.tmpl.sides[0].left, 1);
    EXPECT_EQ(f.t.tmpl.sides[3].left, 0);
    f.t.ShapeClick(ShapeCharacter - 1);
    f.t.TurnBlock(false);
    EXPECT_EQ(f.t.tmpl.facing(), 3);
    f.t.TurnBlock(true);
    EXPECT_EQ(f.t.tmpl.facing(), 0);
}

TEST(ToolTracks, TheDeadZoneSnapsToZero) {
    struct Case { int pos, kept; } cases[] = {{6, 0}, {-8, 0}, {8, 0}, {9, 9}, {-9, -9}, {100, 100}, {150, 100}};
    Tools f;
    for (const Case& c : cases) {
        EXPECT_EQ(f.t.SetTrack(0, c.pos), c.kept) << c.pos;
        EXPECT_EQ(f.t.light[0], c.kept);
    }
}

TEST(ToolPlace, AHeldButtonIsOneStepAndRestampingChangesNothing) {
    Tools f;
    f.t.ShapeClick(ShapeCube - 1);
    f.t.SheetMouseDown(16 * 3, 16 * 2);
    f.t.SheetMouseUp(16 * 3, 16 * 2, MouseButton::Left);
    f.t.SetTrack(0, 60);
    f.Cursor(1, 4, 4);
    f.Frame();   // the cursor light shows before anything is placed
    const auto before = rwtest::Snapshot(f.world);
    f.t.ViewMouseDown(MouseButton::Left);
    for (int i = 0; i < 5; ++i) f.Frame();
    const auto once = rwtest::Snapshot(f.world);
    for (int i = 0; i < 5; ++i) f.Frame();   // the same block on the same cell again and again
    EXPECT_TRUE(rwtest::Snapshot(f.world) == once);
    f.Cursor(1, 5, 4);
    f.Frame();
    f.t.ViewMouseUp();
    f.Frame();
    EXPECT_EQ(f.world.grid.at(1, 4, 4).light, (Rgb{60, 0, 0}));
    EXPECT_EQ(f.world.grid.at(1, 5, 4).blockLight.r, 60 + 30);
    EXPECT_EQ(f.world.grid.at(1, 5, 4).ap.sides[0], (TileRect{3, 2, 3, 2}));
    ASSERT_EQ(f.doc.stack().count(), 1);
    f.Cursor(1, 4, 4);
    f.Frame();
    f.doc.stack().undo();
    EXPECT_TRUE(rwtest::Snapshot(f.world) == before);
    // A second press is a step of its own.
    f.doc.stack().redo();
    f.t.ViewMouseDown(MouseButton::Middle);
    f.Cursor(2, 4, 4);
    f.Frame();
    f.t.ViewMouseUp();
    EXPECT_EQ(f.doc.stack().count(), 2);
}

TEST(ToolPlace, PickingABlockTakesItsLookLightAndSheet) {
    Tools f;
    wmap& c = f.world.grid.at(2, 1, 1);
    c.ap.shape = ShapeCharacter;
    c.ap.sheet = 1;
    c.ap.sides[0] = TileRect{8, 8, 9, 9};
    c.light = Rgb{10, 20, 30};
    f.Cursor(2, 1, 1);
    f.t.ViewMouseDown(MouseButton::Right);
    EXPECT_EQ(f.t.shape, ShapeCharacter);
    EXPECT_EQ(f.t.light, (std::array<int, 3>{10, 20, 30}));
    EXPECT_EQ(f.req.sheets, std::vector<int>{1});
    EXPECT_EQ(f.t.tmpl.sides[3], (TileRect{8, 14, 9, 15}));
    EXPECT_EQ(f.doc.stack().count(), 0);
    // Outside the grid nothing is picked.
    f.Cursor(9, 1, 1);
    f.t.ViewMouseDown(MouseButton::Right);
    EXPECT_EQ(f.req.sheets.size(), 1u);
}

TEST(ToolPlace, FloodFillsTheCursorLevelOnly) {
    Tools f;
    f.t.ShapeClick(ShapeCube - 1);
    f.world.grid.at(1, 0, 0).light = Rgb{5, 5, 5};
    f.Cursor(1, 2, 2);
    f.t.Flood();
    EXPECT_EQ(f.world.grid.at(1, 9, 9).ap.shape, ShapeCube);
    EXPECT_EQ(f.world.grid.at(2, 9, 9).ap.shape, ShapeEmpty);
    EXPECT_EQ(f.world.grid.at(1, 0, 0).light, (Rgb{5, 5, 5}));
    f.Cursor(7, 2, 2);
    f.t.Flood();
    EXPECT_EQ(f.doc.stack().count(), 1);
}

TEST(ToolEvents, AClickCreatesOneEventAndOpensIt) {
    Tools f;
    f.t.ToggleEventMode();
    f.Cursor(1, 3, 4);
    f.Click();
    ASSERT_EQ(f.world.events.size(), 1u);
    EXPECT_EQ(f.world.events[0].name, "event_0");
    EXPECT_EQ(f.req.opened, std::vector<int>{0});
    // A click on it opens it again and creates nothing.
    f.Click();
    EXPECT_EQ(f.world.events.size(), 1u);
    EXPECT_EQ(f.req.opened, (std::vector<int>{0, 0}));
}

TEST(ToolEvents, AClickWithinOneFrameCreatesAndThenOpens) {
    // Press and release before a frame ran: the first frame creates the
    // event, the next one opens it; no second event.
    Tools f;
    f.t.ToggleEventMode();
    f.Cursor(1, 3, 4);
    f.t.ViewMouseDown(MouseButton::Left);
    f.t.ViewMouseUp();
    f.Frame();
    ASSERT_EQ(f.world.events.size(), 1u);
    EXPECT_TRUE(f.req.opened.empty());
    f.Frame();
    f.Frame();
    EXPECT_EQ(f.world.events.size(), 1u);
    EXPECT_EQ(f.req.opened, std::vector<int>{0});
    EXPECT_EQ(f.doc.stack().count(), 1);
    // With the event copied, such a click stamps one copy and opens nothing.
    f.t.ViewMouseDown(MouseButton::Right);
    f.t.ViewMouseUp();
    f.Cursor(1, 6, 6);
    f.t.ViewMouseDown(MouseButton::Left);
    f.t.ViewMouseUp();
    for (int i = 0; i < 3; ++i) f.Frame();
    ASSERT_EQ(f.world.events.size(), 2u);
    EXPECT_EQ(f.world.events[1].x, 6);
    EXPECT_EQ(f.req.opened, std::vector<int>{0});
}

struct Refusals : Requests {
    std::vector<std::string> refused;
    void toolRefused(const std::string& why) override { refused.push_back(why); }
};

TEST(ToolEvents, AnEventPastTheMapsLimitIsRefusedAndNothingChanges) {
    Tools f;
    Refusals req;
    f.t.listener = &req;
    f.t.ToggleEventMode();
    f.t.eventLimit = 1;
    f.Cursor(1, 3, 4);
    f.Click();
    ASSERT_EQ(f.world.events.size(), 1u);
    const auto one = rwtest::Snapshot(f.world);
    f.Cursor(1, 5, 5);
    f.Click();
    EXPECT_TRUE(rwtest::Snapshot(f.world) == one);
    EXPECT_EQ(f.doc.stack().count(), 1);
    ASSERT_EQ(req.refused.size(), 1u);
    EXPECT_NE(req.refused[0].find("1"), std::string::npos);
    // A stamped copy is refused the same way.
    f.Cursor(1, 3, 4);
    f.t.ViewMouseDown(MouseButton::Right);
    f.t.ViewMouseUp();
    f.Cursor(1, 6, 6);
    f.Click();
    EXPECT_TRUE(rwtest::Snapshot(f.world) == one);
    EXPECT_EQ(req.refused.size(), 2u);
}

TEST(ToolEvents, CopyingAnEventLeavesItsSidesAsTheyAre) {
    // Whatever side the side group showed, the event's look comes into
    // the template unchanged (and so goes back into the event unchanged).
    Tools f;
    NPC& e = f.AddEvent(1, 2, 2);
    e.ap.shape = ShapeCube;
    e.ap.sheet = 0;
    for (int k = 0; k < 6; ++k) e.ap.sides[k] = TileRect{uint16_t(k), 1, uint16_t(k), 1};
    const Appearance look = e.ap;
    f.t.SideClick(3);
    f.t.panels.eventWindowEvent = 0;
    f.t.CopySetEvent(0, false);
    EXPECT_EQ(f.t.tmpl, look);
    EXPECT_EQ(f.t.side, 0);
    EXPECT_EQ(f.world.events[0].ap, look);
    EXPECT_EQ(f.doc.stack().count(), 0);
}

TEST(ToolEvents, AnEventWindowEditUndoesTheShownFlagWithTheRecord) {
    Tools f;
    f.AddEvent(1, 2, 2);
    EventRecord next = f.world.events[0].record();
    next.name = "kapu";
    ASSERT_TRUE(f.doc.push(std::make_unique<EditEvent>(f.doc, 0, next, 0, false)));
    EXPECT_FALSE(f.world.events[0].visible);
    EXPECT_EQ(f.world.events[0].name, "kapu");
    f.doc.stack().undo();
    EXPECT_TRUE(f.world.events[0].visible);
    EXPECT_EQ(f.world.events[0].name, "event_0");
    f.doc.stack().redo();
    EXPECT_FALSE(f.world.events[0].visible);
    // Only the flag changing is a step too; nothing changing is none.
    EventRecord same = f.world.events[0].record();
    ASSERT_TRUE(f.doc.push(std::make_unique<EditEvent>(f.doc, 0, same, 0, true)));
    EXPECT_EQ(f.doc.stack().count(), 2);
    ASSERT_TRUE(f.doc.push(std::make_unique<EditEvent>(f.doc, 0, same, 0, true)));
    EXPECT_EQ(f.doc.stack().count(), 2);
}

TEST(ToolEvents, APressOf200msPicksTheEventUp) {
    {   // released after 85 ms: the event opens
        Tools f;
        f.t.ToggleEventMode();
        f.AddEvent(1, 3, 4);
        f.Cursor(1, 3, 4);
        f.t.ViewMouseDown(MouseButton::Left);
        for (int i = 0; i < 5; ++i) f.Frame();
        f.t.ViewMouseUp();
        f.Frame();
        EXPECT_EQ(f.req.opened, std::vector<int>{0});
        EXPECT_EQ(f.world.events.size(), 1u);
    }
    {   // held for 204 ms: it follows the cursor and no window opens
        Tools f;
        f.t.ToggleEventMode();
        f.AddEvent(1, 3, 4, Rgb{40, 0, 0}, true);
        f.Cursor(1, 3, 4);
        f.t.ViewMouseDown(MouseButton::Left);
        for (int i = 0; i < 12; ++i) f.Frame();
        EXPECT_TRUE(f.t.moving);
        f.Cursor(1, 5, 4);
        f.Frame();
        f.Frame();
        f.Cursor(1, 6, 4);
        f.Frame();
        f.t.ViewMouseUp();
        f.Frame();
        const NPC& e = f.world.events[0];
        EXPECT_TRUE(f.req.opened.empty());
        EXPECT_EQ(e.x, 6);
        EXPECT_EQ(e.px, 96.0f);
        EXPECT_FALSE(e.lightPlaced);   // the event update spreads it again at its new cell
        EXPECT_EQ(f.world.grid.at(1, 3, 4).eventLight.r, 0);
        EXPECT_EQ(f.doc.stack().count(), 1);
        f.doc.stack().undo();
        EXPECT_EQ(f.world.events[0].x, 3);
        EXPECT_EQ(f.world.grid.at(1, 3, 4).eventLight.r, 40);
    }
}

TEST(ToolEvents, ACopiedEventIsStampedUntilARightClickOnAnEmptyCell) {
    Tools f;
    f.t.ToggleEventMode();
    NPC& src = f.AddEvent(1, 2, 2, Rgb{30, 0, 0});
    src.pages[0] = "msg[hi]";
    src.ap.shape = ShapeCharacter;
    f.Cursor(1, 2, 2);
    f.t.ViewMouseDown(MouseButton::Right);
    f.t.ViewMouseUp();
    EXPECT_EQ(f.t.copiedEvent, 0);
    EXPECT_EQ(f.t.eventCopies.size(), 1u);
    f.Cursor(1, 7, 7);
    f.Click();
    ASSERT_EQ(f.world.events.size(), 2u);
    const NPC& copy = f.world.events[1];
    EXPECT_EQ(copy.name, "event_1");
    EXPECT_EQ(copy.pages[0], "msg[hi]");
    EXPECT_EQ(copy.light, (Rgb{30, 0, 0}));
    EXPECT_EQ(copy.ap.frameCount, 4);
    EXPECT_EQ(copy.x, 7);
    EXPECT_TRUE(f.req.opened.empty());
    // Ends copying.
    f.Cursor(1, 8, 8);
    f.t.ViewMouseDown(MouseButton::Right);
    f.t.ViewMouseUp();
    EXPECT_EQ(f.t.copiedEvent, -1);
    EXPECT_EQ(f.t.tmpl.shape, ShapeEmpty);
}

TEST(ToolEvents, DeleteRemovesTheEventsAndTheirLight) {
    Tools f;
    f.t.ToggleEventMode();
    const auto empty = rwtest::Snapshot(f.world);
    f.AddEvent(1, 2, 2);
    const auto oneEvent = rwtest::Snapshot(f.world);
    f.AddEvent(1, 5, 5, Rgb{50, 50, 0}, true);
    f.AddEvent(1, 5, 5, Rgb{0, 0, 20}, false);
    f.t.copiedEvent = 1;
    EXPECT_GT(f.world.grid.at(1, 6, 5).eventLight.r, 0);
    f.Cursor(1, 5, 5);
    f.t.DeleteKeyUp();
    EXPECT_EQ(f.world.events.size(), 1u);
    EXPECT_TRUE(rwtest::Snapshot(f.world) == oneEvent);
    EXPECT_EQ(f.t.copiedEvent, -1);
    f.doc.stack().undo();
    EXPECT_EQ(f.world.events.size(), 3u);
    EXPECT_TRUE(f.world.events[1].lightPlaced);
    EXPECT_EQ(f.world.grid.at(1, 6, 5).eventLight.r, 25);
    f.Cursor(1, 2, 2);
    f.t.DeleteKeyUp();
    f.Cursor(1, 5, 5);
    f.t.DeleteKeyUp();
    EXPECT_TRUE(rwtest::Snapshot(f.world) == empty);
    // Not in block mode.
    f.doc.stack().undo();
    f.t.ToggleEventMode();
    f.t.DeleteKeyUp();
    EXPECT_EQ(f.world.events.size(), 2u);
}

TEST(ToolEvents, TheEventWindowTakesTheLookAsItChanges) {
    Tools f;
    f.AddEvent(1, 2, 2);
    f.t.panels.eventWindowEvent = 0;
    f.t.ShapeClick(ShapeCharacter - 1);
    f.t.SheetMouseDown(0, 0);
    f.t.SheetMouseUp(0, 0, MouseButton::Left);
    f.t.SetFrameCount(2);
    EXPECT_EQ(f.world.events[0].ap.shape, ShapeCharacter);
    EXPECT_EQ(f.world.events[0].ap.frameCount, 4);
    EXPECT_EQ(f.world.events[0].ap.sides[1], (TileRect{2, 2, 3, 3}));
    EXPECT_EQ(f.doc.stack().count(), 1);
    f.doc.stack().undo();
    EXPECT_EQ(f.world.events[0].ap.shape, ShapeEmpty);
}

TEST(ToolAnimation, TheToolsEditTheSelectedAnimation) {
    Tools f;
    const AnimationRecord start = f.dbOwner->animations[7];
    f.t.panels.animEditorShown = true;
    f.t.panels.selectedAnimation = 7;
    f.t.ShapeClick(ShapeCube - 1);
    EXPECT_EQ(f.t.shape, ShapeCameraRect);
    f.t.SheetMouseDown(16, 32);
    f.t.SheetMouseUp(48, 64, MouseButton::Left);
    f.t.SetTrack(1, -50);
    f.t.SetFrameCount(0);
    f.t.SetSpeed(9);
    const AnimationRecord& a = f.dbOwner->animations[7];
    EXPECT_EQ((std::array<int, 4>{a.left, a.top, a.right, a.bottom}), (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(a.lightG, -50);
    EXPECT_EQ(a.frames, 1);
    EXPECT_EQ(a.speed, 9);
    EXPECT_EQ(f.t.tmpl.frameCount, 0);
    EXPECT_EQ(f.db.stack().count(), 1);   // one record, one step
    f.db.stack().undo();
    EXPECT_EQ(f.dbOwner->animations[7], start);
}

TEST(ToolAnimation, ASheetShownWhileTheEditorShowsBecomesTheSelectedAnimationsSheet) {
    Tools f;
    f.dbOwner->animations[7].sheet = 2;
    f.t.SheetShown(0);   // the editor is not showing: the table stays
    EXPECT_EQ(f.dbOwner->animations[7].sheet, 2);
    f.t.panels.animEditorShown = true;
    f.t.SheetShown(1);   // none selected
    EXPECT_EQ(f.dbOwner->animations[7].sheet, 2);
    f.t.panels.selectedAnimation = 7;
    f.t.SheetShown(2);   // the same sheet again: no step
    EXPECT_EQ(f.db.stack().count(), 0);
    f.t.SheetShown(0);
    EXPECT_EQ(f.dbOwner->animations[7].sheet, 0);
    EXPECT_EQ(f.t.tmpl.sheet, 0);
    f.db.stack().undo();
    EXPECT_EQ(f.dbOwner->animations[7].sheet, 2);
}

TEST(ToolEvents, AChosenCopyIsStampedWithItsScriptsUntilARightClick) {
    Tools f;
    f.t.ToggleEventMode();
    NPC& src = f.AddEvent(1, 2, 2, Rgb{0, 20, 0});
    src.pages[3] = "msg[copy]";
    src.ap.shape = ShapeCameraRect;
    f.Cursor(1, 2, 2);
    f.t.ViewMouseDown(MouseButton::Right);
    f.t.ViewMouseUp();
    // The source goes away; its copy in the list stays usable.
    f.Cursor(1, 5, 5);
    f.t.ViewMouseDown(MouseButton::Right);   // a right click on an empty cell ends copying
    f.t.ViewMouseUp();
    f.world.events.clear();
    f.t.copiedEvent = -1;
    f.t.ToggleEventMode();                   // block mode: choosing a copy turns event mode on
    f.t.UseEventCopy(5);                     // no such copy: nothing changes
    EXPECT_EQ(f.t.copyTemplate, -1);
    EXPECT_FALSE(f.t.eventMode);
    f.t.UseEventCopy(0);
    EXPECT_TRUE(f.t.eventMode);
    EXPECT_TRUE(f.t.HoldingEvent());
    EXPECT_EQ(f.t.tmpl.shape, ShapeCameraRect);
    EXPECT_EQ(f.t.light, (std::array<int, 3>{0, 20, 0}));
    for (int x : {6, 7}) {
        f.Cursor(1, x, 6);
        f.Click();
    }
    ASSERT_EQ(f.world.events.size(), 2u);
    EXPECT_EQ(f.world.events[1].name, "event_1");
    EXPECT_EQ(f.world.events[1].pages[3], "msg[copy]");
    EXPECT_EQ(f.world.events[1].x, 7);
    EXPECT_TRUE(f.req.opened.empty());
    f.Cursor(1, 8, 8);
    f.t.ViewMouseDown(MouseButton::Right);
    f.t.ViewMouseUp();
    EXPECT_EQ(f.t.copyTemplate, -1);
    f.Cursor(1, 9, 9);
    f.Click();   // an ordinary click again: a new event of the template, opened
    EXPECT_EQ(f.world.events.size(), 3u);
    EXPECT_NE(f.world.events[2].pages[3], "msg[copy]");
}

TEST(EditorCamera, StepsTurnsAndLevels) {
    Tools f;
    f.Cursor(1, 4, 4);
    EXPECT_EQ(f.t.cursor(), (CursorCell{1, 4, 4}));
    for (int i = 0; i < 24; ++i) f.t.RaiseCamera();
    EXPECT_EQ(f.cam.L.v, 20);
    for (int i = 0; i < 50; ++i) f.t.LowerCamera();
    EXPECT_EQ(f.cam.L.v, -20);

    Tools g;
    g.Cursor(1, 4, 4);
    InputState right;
    right.right = true;
    const double x0 = g.cam.E.x;
    g.t.CameraStep(right);
    EXPECT_EQ(g.cam.E.x, x0 - 16);   // facing 0: right is toward -x
    g.t.CameraStep(right);           // still gliding: nothing more
    EXPECT_EQ(g.cam.E.x, x0 - 16);
    g.t.TurnCamera(1);               // a turn while gliding changes the facing alone
    EXPECT_EQ(g.cam.rotStep, 1);
    EXPECT_EQ(g.cam.L.z, 4.0);
}

TEST(EditorCamera, WalkingOffARepeatingMapJumpsToTheOtherSide) {
    Tools f;
    f.world.grid.setRepeating(true);
    f.Cursor(1, 10, 3);   // one past the highest x
    f.Frame();
    EXPECT_EQ(f.t.cursor(), (CursorCell{1, 0, 3}));
    EXPECT_EQ(f.cam.C.x, f.cam.E.x);   // no glide
    Tools g;
    g.Cursor(1, -1, 3);
    const double ex = g.cam.E.x;
    g.Frame();
    EXPECT_EQ(g.cam.E.x, ex + 16);   // pushed back one cell
}

// Taps seen through the keyboard, with the camera gliding as in the editor's
// frame: a key down and up between two steps, or while the camera glides,
// still moves one cell once the camera rests; a held key moves per glide.
TEST(EditorCamera, EveryTapMovesOneCellEvenWhileGliding) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, bool>> keys;   // frame, down (Right)
        int frames;
        int cells;
    } cases[] = {
        {"a tap between two steps at rest", {{3, true}, {3, false}}, 40, 1},
        {"a tap at rest, then one while gliding", {{1, true}, {1, false}, {2, true}, {2, false}}, 40, 2},
        {"a tap while gliding", {{0, true}, {1, false}, {2, true}, {3, false}}, 40, 2},
        {"held for one frame", {{0, true}, {1, false}}, 40, 1},
        {"held through two glides", {{0, true}, {7, false}}, 40, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tools f;
        f.Cursor(1, 5, 4);
        KeyboardState keys;
        const double x0 = f.cam.E.x;
        for (int frame = 0; frame < c.frames; ++frame) {
            for (auto [at, down] : c.keys)
                if (at == frame) keys.set(Key::Right, down);
            InputState held;
            held.right = keys.isDown(Key::Right);
            f.t.CameraStep(held, TakePressedInput(keys));
            CameraStep(f.cam, nullptr, 17, true);
        }
        EXPECT_EQ(f.cam.E.x, x0 - 16.0 * c.cells);   // facing 0: right is toward -x
        EXPECT_EQ(f.cam.C.x, f.cam.E.x);
    }
}

}  // namespace
