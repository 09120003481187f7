/*
 * Holds the editor's tool state (the block template tmpl, the sheet selection, the light colour
 * and copied events) and the camera. It turns sheet-picker, 3D-view and camera input into commands
 * pushed onto the map document, or onto the database document for the animation editor. View mouse
 * handlers only set placeRequest; CameraStep, run each frame, moves the camera and calls
 * PlaceBlock, which carries the request out at the cursor cell. HoldCheck counts a press on an
 * event down until the event starts moving. As a map listener, it keeps its stored event indices
 * on the same events.
 */
#include "edit/ToolState.h"

#include <algorithm>
#include <cmath>

#include "common/Numbers.h"
#include "edit/AddEvent.h"
#include "edit/DatabaseDocument.h"
#include "edit/DeleteEvents.h"
#include "edit/EditEvent.h"
#include "edit/EditRecord.h"
#include "edit/FloodLevel.h"
#include "edit/MapDocument.h"
#include "edit/MoveEvent.h"
#include "edit/StampCells.h"

namespace rw {

// Finds the cell under the cursor from the camera's target T and look L: the level from T.v and
// L.v, and the two ground cells from T.x and T.z, each rounded half to even. With T.v = -32 and
// L.v = 0 the level is 2; T.x = 40 gives 2.5, which rounds to 2.
CursorCell EditorCursorCell(const Camera& c) {
    return CursorCell{int(RoundHalfEven(-(c.T.v / 16.0) - c.L.v / 2.0)), int(RoundHalfEven(c.T.x / 16.0)),
                      int(RoundHalfEven(c.T.z / 16.0))};
}

ToolState::ToolState(MapDocument& map, DatabaseDocument* db, Camera& camera)
    : map_(map), db_(db), camera_(camera) {
    // The shape group starts on its first item, "Kocka".
    tmpl.shape = uint8_t(shape);
    // Registration pairs with the destructor's removal, so the map never calls back into a
    // destroyed tool.
    map_.addListener(this);
}

ToolState::~ToolState() { map_.removeListener(this); }

void ToolState::eventChanged(int index, EventChange what) {
    // Keeps a stored index on the same event. When index 3 is removed, 3 becomes -1 and 5 becomes
    // 4; when an event is added at 3, both 3 and 5 move up by one. Negative indices mean none and
    // stay as they are.
    auto fix = [&](int& r) {
        if (r < 0) return;
        if (what == EventChange::Removed) {
            if (r == index) r = -1;
            else if (r > index) --r;
        } else if (what == EventChange::Added && r >= index) {
            ++r;
        }
    };
    fix(copiedEvent);
    fix(heldEvent);
    fix(panels.eventWindowEvent);
}

// ---- sheet picker and template ---------------------------------------------

namespace {
// Converts a pixel to its 16-pixel tile, clamped so the result fits a uint16_t: 37 gives 2, and a
// negative pixel gives 0.
uint16_t Tile(int px) { return uint16_t(std::clamp(px, 0, 0xFFFF * 16) / 16); }
}  // namespace

void ToolState::SheetMouseDown(int px, int py) {
    sel.x1 = sel.x2 = Tile(px);
    sel.y1 = sel.y2 = Tile(py);
    // Only a drag begun on the sheet extends the selection in SheetMouseMove.
    dragging = true;
    DrawSelectRect();
}

void ToolState::SheetMouseMove(int px, int py) {
    if (!dragging) return;
    sel.x2 = Tile(px);
    sel.y2 = Tile(py);
    DrawSelectRect();
}

void ToolState::SheetMouseUp(int px, int py, MouseButton button) {
    sel.x2 = Tile(px);
    sel.y2 = Tile(py);
    dragging = false;
    picked = true;
    DrawSelectRect();
    if (button != MouseButton::Right) return;
    // A right click dresses the current side and moves on to the next one.
    if (shape == ShapeCube) SideClick(side >= SideBottom ? SideNorth : side + 1);
    else if (shape == ShapeWalkAround) SideClick(side >= SideWest ? SideNorth : side + 1);
}

// Copies the shown side's tile rectangle to every side of the shape, six for a cube and four for
// walk-around; other shapes, or a side outside that count, change nothing.
void ToolState::DressAllSides() {
    const int count = shape == ShapeCube ? 6 : (shape == ShapeWalkAround ? 4 : 0);
    if (count == 0 || side < 0 || side >= count) return;
    const TileRect r = tmpl.sides[size_t(side)];
    for (int k = 0; k < count; ++k) tmpl.sides[size_t(k)] = r;
    ChangeEventProps();
}

void ToolState::DrawSelectRect() {
    TileSelection& s = sel;
    // Only the start is pulled back, so a drag from column 5 to column 3 ends as the single column
    // 3.
    if (s.x2 < s.x1) s.x1 = s.x2;
    if (s.y2 < s.y1) s.y1 = s.y2;
    tmpl.sheet = uint8_t(sheet);
    // A cube side is always one tile.
    if (shape == ShapeCube) { s.x1 = s.x2; s.y1 = s.y2; }
    if (shape == ShapeCharacter) {
        // A character is a block of 6 x 8 tiles: 3 frames of 2 x 2 across,
        // 4 direction rows down.
        s.x1 = uint16_t(s.x1 / 6 * 6);
        s.y1 = uint16_t(s.y1 / 8 * 8);
        s.x2 = uint16_t(s.x1 + 5);
        s.y2 = uint16_t(s.y1 + 7);
    }
    if (shape == ShapeCube && side >= SideTop) { s.x1 = s.x2; s.y1 = s.y2; }
    markersVisible = true;
    // The side shown takes the rectangle before the character narrowing below.
    if (side >= 0 && side < 6) tmpl.sides[side] = TileRect{s.x1, s.y1, s.x2, s.y2};
    // With the animation editor open, the rectangle is also written to the selected animation as a
    // database edit.
    if (panels.animEditorShown && panels.selectedAnimation > 0 && db_) {
        if (const AnimationRecord* a = db_->db().animation(panels.selectedAnimation)) {
            AnimationRecord next = *a;
            next.left = s.x1; next.top = s.y1; next.right = s.x2; next.bottom = s.y2;
            pushAnimation(next);
        }
    }
    if (shape == ShapeCharacter) {
        // The middle frame of each direction row on the four wall sides.
        s.x1 = uint16_t(s.x1 + 2);
        s.x2 = uint16_t(s.x2 - 2);
        s.y2 = uint16_t(s.y2 - 6);
        for (int k = 0; k < 4; ++k)
            tmpl.sides[k] = TileRect{s.x1, uint16_t(s.y1 + 2 * k), s.x2, uint16_t(s.y2 + 2 * k)};
    }
    // Passes the new look to the event whose window is open, if any.
    ChangeEventProps();
}

void ToolState::pushAnimation(const AnimationRecord& after) {
    if (db_) db_->push(std::make_unique<EditAnimation>(*db_, panels.selectedAnimation, after));
}

// Rectangles follow the camera facing: at rotStep 0 or 2 a north-south rectangle becomes
// east-west, and at 1 or 3 the reverse. Any other case returns without touching shape.
void ToolState::rectangleRule() {
    const int f = camera_.rotStep;
    if ((f == 0 || f == 2) && tmpl.shape == ShapeRectNS) tmpl.shape = ShapeRectEW;
    else if ((f == 1 || f == 3) && tmpl.shape == ShapeRectEW) tmpl.shape = ShapeRectNS;
    else return;
    shape = tmpl.shape;
}

void ToolState::ShapeClick(int item) {
    // item is the 0-based menu entry and shape is item + 1: item 0 gives shape 1, and choosing the
    // shape already set does nothing.
    if (panels.animEditorShown) item = ShapeCameraRect - 1;   // animations are camera-facing rectangles
    if (item < 0 || item > 6 || item + 1 == shape) return;
    // Leaving the cube clears its per-side tiles so they are not carried into the new shape.
    if (shape == ShapeCube)
        for (auto& r : tmpl.sides) r = TileRect{};
    shape = item + 1;
    markersVisible = false;
    side = SideNorth;
    tmpl.shape = uint8_t(shape);
    rectangleRule();
    DrawSelectRect();
}

void ToolState::SideClick(int index) {
    if (index < 0 || index > 5) return;
    if (tmpl.shape == ShapeWalkAround && index > SideWest) index = SideWest;   // only the four wall sides
    side = index;
    // The side's stored rectangle becomes the selection, and DrawSelectRect writes it back with
    // the current shape's rules applied.
    const TileRect& r = tmpl.sides[index];
    sel = TileSelection{r.left, r.top, r.right, r.bottom};
    DrawSelectRect();
}

void ToolState::TurnBlock(bool forward) {
    // A cube turns its first four sides: forward, [A, B, C, D] becomes [D, A, B, C]; backward, it
    // becomes [B, C, D, A].
    if (tmpl.shape == ShapeCube) {
        TileRect* s = tmpl.sides;
        if (forward) {
            const TileRect last = s[3];
            s[3] = s[2]; s[2] = s[1]; s[1] = s[0]; s[0] = last;
        } else {
            const TileRect first = s[0];
            s[0] = s[1]; s[1] = s[2]; s[2] = s[3]; s[3] = first;
        }
    } else if (tmpl.shape == ShapeWalkAround || tmpl.shape == ShapeCharacter) {
        const int f = tmpl.facing() % 4;
        // Adding 3 turns back without going negative: facing 0 turned backward becomes 3.
        tmpl.setFacing(uint16_t(forward ? (f + 1) % 4 : (f + 3) % 4));
    }
}

void ToolState::SheetShown(int kind) {
    sheet = kind;
    tmpl.sheet = uint8_t(kind);
    // The animation edit is pushed only when the sheet really changes.
    if (panels.animEditorShown && panels.selectedAnimation > 0 && db_ && kind >= 0 && kind <= 2) {
        if (const AnimationRecord* a = db_->db().animation(panels.selectedAnimation); a && a->sheet != kind) {
            AnimationRecord next = *a;
            next.sheet = uint8_t(kind);
            pushAnimation(next);
        }
    }
}

void ToolState::ToggleBlocking() {
    // Blocking and ladder exclude each other: toggling either one clears the other.
    tmpl.blocking = !tmpl.blocking;
    tmpl.ladder = 0;
}

void ToolState::ToggleLadder() {
    tmpl.ladder = !tmpl.ladder;
    tmpl.blocking = 0;
}

void ToolState::ToggleFaceCamera() { tmpl.faceCamera = !tmpl.faceCamera; }

int ToolState::SetTrack(int channel, int pos) {
    if (channel < 0 || channel > 2) return 0;
    pos = std::clamp(pos, -100, 100);
    // Examples: 120 becomes 100, 5 becomes 0 and -9 stays -9; the returned value lets the caller
    // show the snapped position.
    if (pos >= -8 && pos <= 8) pos = 0;   // a dead zone around zero
    if (panels.animEditorShown && panels.selectedAnimation > 0 && db_) {
        if (const AnimationRecord* a = db_->db().animation(panels.selectedAnimation)) {
            AnimationRecord next = *a;
            (channel == 0 ? next.lightR : channel == 1 ? next.lightG : next.lightB) = int8_t(pos);
            pushAnimation(next);
        }
    }
    light[size_t(channel)] = pos;
    if (channel == 2) ChangeEventProps();
    return pos;
}

void ToolState::SetFrameCount(int frames) {
    // At least one frame; with the animation editor open, only the animation changes and the
    // template does not.
    frames = std::max(frames, 1);
    if (panels.animEditorShown) {
        if (panels.selectedAnimation > 0 && db_)
            if (const AnimationRecord* a = db_->db().animation(panels.selectedAnimation)) {
                AnimationRecord next = *a;
                next.frames = uint8_t(frames);
                pushAnimation(next);
            }
        return;
    }
    tmpl.frameCount = frames;
    ChangeEventProps();
}

void ToolState::SetSpeed(int speed) {
    // Same split as SetFrameCount: with the animation editor open the change goes to the database,
    // otherwise to the template and the open event.
    if (panels.animEditorShown) {
        if (panels.selectedAnimation > 0 && db_)
            if (const AnimationRecord* a = db_->db().animation(panels.selectedAnimation)) {
                AnimationRecord next = *a;
                next.speed = speed;
                pushAnimation(next);
            }
        return;
    }
    tmpl.speed = speed;
    ChangeEventProps();
}

// ---- the 3D view ---------------------------------------------------------------

int ToolState::eventAtCursor() const {
    const CursorCell c = cursor();
    const auto& events = map_.world().events;
    // Returns the first event on the cursor cell, found by a linear scan, or -1 when there is
    // none.
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].x == c.x && events[i].y == c.y && events[i].z == c.z) return int(i);
    return -1;
}

bool ToolState::cursorInside() const {
    const CursorCell c = cursor();
    return map_.grid().inside(c.z, c.x, c.y);
}

void ToolState::ViewMouseDown(MouseButton button) {
    // A new stroke: what it stamps or moves is one undo step of its own.
    ++stroke_;
    // Each press starts a new stroke number, so the stamps of this press merge only with each
    // other; breakMerge stops the first one merging into the step before.
    map_.stack().breakMerge();
    if (!eventMode) {
        // In block mode the right button picks the cell's block and any other button starts
        // stamping.
        if (button == MouseButton::Right) PickBlock();
        else placeRequest = true;
        return;
    }
    switch (button) {
        case MouseButton::Right: {
            copiedEvent = -1;
            copyTemplate = -1;
            // A right click in event mode drops any copy; with an event under the cursor, it
            // copies that event into the template and the copy list.
            tmpl.shape = ShapeEmpty;
            const int i = eventAtCursor();
            if (i >= 0) {
                copiedEvent = i;
                CopySetEvent(i, true);
            }
            // The release of this click must not place or open anything.
            ignoreNextMouseUp = true;
            break;
        }
        case MouseButton::Left:
            // With a copy active, a left press stamps it.
            if (copiedEvent >= 0 || copyTemplate >= 0) {
                placeRequest = true;
                break;
            }
            heldEvent = -1;
            moving = false;
            if (int i = eventAtCursor(); i >= 0) {
                heldEvent = i;
                // A press on an event waits 200 ticks in HoldCheck before the event follows the
                // cursor; a release before then opens the event's window instead.
                holdCountdown = 200;
            } else {
                placeRequest = true;
            }
            break;
        case MouseButton::Middle:
            placeRequest = true;
            break;
    }
}

void ToolState::ViewMouseUp() {
    map_.stack().breakMerge();
    if (ignoreNextMouseUp) {
        ignoreNextMouseUp = false;
        return;
    }
    // Press and release within one frame: the press's request has not been
    // carried out yet, and the release does not take it back.
    const bool pressUnplaced = eventMode && placeRequest;
    placeRequest = false;
    // A click in event mode opens or creates the event at the cursor; after
    // a press not yet carried out, the release's request comes a frame
    // later, so that the click creates the event and then opens it, as a
    // slower click does. A stamp of the copied event (or of a chosen copy)
    // still comes.
    if (eventMode && !moving && copiedEvent < 0 && copyTemplate < 0) {
        placeRequest = true;
        openAfterPlace_ = pressUnplaced;
    } else if (pressUnplaced && (copiedEvent >= 0 || copyTemplate >= 0)) {
        placeRequest = true;
    }
    // The held event stops following the cursor.
    moving = false;
    heldEvent = -1;
}

void ToolState::DeleteKeyUp() {
    if (!eventMode) return;
    const CursorCell c = cursor();
    // Deletes at the cursor cell in event mode only; in block mode the key does nothing here.
    map_.push(std::make_unique<DeleteEvents>(map_, c.z, c.x, c.y));
}

void ToolState::PlaceBlock() {
    if (!placeRequest) return;
    const CursorCell c = cursor();
    // A cursor outside the grid leaves the request pending.
    if (!map_.grid().inside(c.z, c.x, c.y)) return;
    if (eventMode) {
        placeEvent(c);
        // The request is used up, except that openAfterPlace_ keeps it one more frame, so the next
        // call finds the new event at the cursor and opens its window.
        placeRequest = openAfterPlace_;
        openAfterPlace_ = false;
        return;
    }
    // In block mode placeRequest stays set until the release, so a held button stamps every frame
    // and the stamps merge by stroke.
    Appearance look = tmpl;
    // Characters are stamped with four frames whatever the template holds.
    if (look.shape == ShapeCharacter) look.frameCount = 4;
    map_.push(std::make_unique<StampCells>(map_, c.z, c.x, c.y, look, Rgb{light[0], light[1], light[2]}, stroke_));
}

void ToolState::placeEvent(const CursorCell& c) {
    const World& w = map_.world();
    // While an event is being moved, each frame pushes a move to the cursor cell.
    if (moving && w.validEvent(heldEvent)) {
        map_.push(std::make_unique<MoveEvent>(map_, heldEvent, c.z, c.x, c.y));
        return;
    }
    if (int i = eventAtCursor(); i >= 0) {
        // A click on an existing event opens its window instead of adding another.
        if (listener) listener->eventWindowRequested(i);
        return;
    }
    // The new event is shown, at rest on the cursor cell, not carried and
    // without light placed: AddEvent makes it as a map load would.
    EventRecord e;
    e.light = Rgb{light[0], light[1], light[2]};
    e.ap = tmpl;
    // A chosen copy wins over a copied event, and either one replaces the template look and light
    // set above.
    if (copyTemplate >= 0 && size_t(copyTemplate) < eventCopies.size()) e = eventCopies[size_t(copyTemplate)];
    else if (w.validEvent(copiedEvent)) e = w.events[size_t(copiedEvent)].record();
    if (e.ap.shape == ShapeCharacter) e.ap.frameCount = 4;
    // Named after the event count at this moment, for example event_7 when seven events exist.
    e.name = "event_" + std::to_string(w.events.size());
    e.x = c.x; e.y = c.y; e.z = c.z;
    // A click that was refused is told once (its release asks again).
    if (refusedStroke_ == stroke_) return;
    // A refused add records the stroke, so the listener hears of the refusal once per stroke.
    if (!map_.push(std::make_unique<AddEvent>(map_, std::move(e), eventLimit))) {
        refusedStroke_ = stroke_;
        if (listener) listener->toolRefused(map_.stack().lastError());
    }
}

void ToolState::Flood() {
    const CursorCell c = cursor();
    // Only the level is checked; FloodLevel gets the whole template.
    if (c.z < 0 || c.z >= map_.grid().zCount()) return;
    map_.push(std::make_unique<FloodLevel>(map_, c.z, tmpl));
}

void ToolState::HoldCheck(int masterTik) {
    // Every call while moving renews the request, so PlaceBlock moves the event along with the
    // cursor.
    if (heldEvent >= 0 && moving) placeRequest = true;   // the held event follows the cursor
    if (holdCountdown > 0) {
        // Counts down by the frame's ticks: from 200, at 16 per call, it reaches zero on the 13th
        // call.
        holdCountdown -= masterTik;
        if (holdCountdown <= 0) {
            holdCountdown = 0;
            if (heldEvent >= 0) moving = true;
        }
    }
}

void ToolState::PickBlock() {
    const CursorCell c = cursor();
    if (!map_.grid().inside(c.z, c.x, c.y)) return;
    // The cell's look and light become the template. The selection reloads side 0's tiles, and
    // DrawSelectRect writes it back and passes the look to an open event window.
    const wmap& cell = map_.grid().at(c.z, c.x, c.y);
    picked = true;
    light = {cell.light.r, cell.light.g, cell.light.b};
    tmpl = cell.ap;
    shape = tmpl.shape;
    sheet = tmpl.sheet;
    // The listener is asked to show the cell's sheet.
    if (listener) listener->sheetRequested(tmpl.sheet);
    side = SideNorth;
    const TileRect& r = tmpl.sides[0];
    sel = TileSelection{r.left, r.top, r.right, r.bottom};
    DrawSelectRect();
}

void ToolState::CopySetEvent(int index, bool addToCopies) {
    const World& w = map_.world();
    if (!w.validEvent(index)) return;
    // Loads the event's record as a pick does; with addToCopies it also keeps the record in
    // eventCopies and tells the listener.
    const EventRecord e = w.events[size_t(index)].record();
    picked = true;
    light = {e.light.r, e.light.g, e.light.b};
    tmpl = e.ap;
    shape = tmpl.shape;
    // The selection comes from side 0 and goes back into the side shown:
    // that is side 0, or another side would take side 0's tiles.
    side = SideNorth;
    const TileRect& r = tmpl.sides[0];
    sel = TileSelection{r.left, r.top, r.right, r.bottom};
    DrawSelectRect();
    if (addToCopies) {
        eventCopies.push_back(e);
        if (listener) listener->eventCopyAdded(e);
    }
}

void ToolState::UseEventCopy(int k) {
    if (k < 0 || size_t(k) >= eventCopies.size()) return;
    const EventRecord& e = eventCopies[size_t(k)];
    // Selecting a copy clears copiedEvent so that placeEvent builds from this copy, and it
    // switches to event mode.
    copyTemplate = k;
    copiedEvent = -1;
    eventMode = true;
    picked = true;
    light = {e.light.r, e.light.g, e.light.b};
    tmpl = e.ap;
    shape = tmpl.shape;
    const TileRect& r = tmpl.sides[0];
    // Unlike a pick, the selection is set without DrawSelectRect, so no side is written back and
    // no event edit is pushed.
    sel = TileSelection{r.left, r.top, r.right, r.bottom};
}

void ToolState::ChangeEventProps() {
    const World& w = map_.world();
    // Does nothing unless the event window shows a valid event.
    if (!w.validEvent(panels.eventWindowEvent)) return;
    EventRecord next = w.events[size_t(panels.eventWindowEvent)].record();
    next.ap = tmpl;
    if (tmpl.shape == ShapeCharacter) next.ap.frameCount = 4;
    // Edits of the event's look while its window shows merge into one step.
    map_.push(std::make_unique<EditEvent>(map_, panels.eventWindowEvent, std::move(next), propsKey_));
}

// ---- the editor camera ---------------------------------------------------------

void ToolState::CameraStep(const InputState& held, const InputState& pressed) {
    Camera& cam = camera_;
    const WorldGrid& g = map_.grid();
    cam.speed = 0.2;
    // The cursor light is cleared here and set again at the end, so it follows the cursor cell.
    map_.clearCursorLight();
    // Taps are collected while the camera moves (C differs from E) and used once it has arrived,
    // so none is lost.
    pendingTaps_ |= pressed;
    if (cam.C == cam.E) {
        InputState in = held;
        in |= pendingTaps_;
        pendingTaps_ = InputState{};
        // Level from height: T.v = -32 with L.v = 0 gives 2, and levelUp then needs zCount - 1 >
        // 2, a map of at least 4 levels.
        const double level = std::abs(double(RoundHalfEven(cam.T.v / 16.0)) + cam.L.v / 2.0);
        // A lower v is a higher level, so moving up subtracts 16 from the eye.
        if (in.levelUp && double(g.zCount() - 1) > level) cam.E.v -= 16;
        if (in.levelDown && level > 0) cam.E.v += 16;
        // Forwards along the facing, right across it: (x, z) steps.
        static const int fwd[4][2] = {{0, 16}, {-16, 0}, {0, -16}, {16, 0}};
        static const int rgt[4][2] = {{-16, 0}, {0, -16}, {16, 0}, {0, 16}};
        // The facing is taken as 0..3 even for a negative rotStep; at facing 1, forward moves
        // along -x and right along -z.
        const int f = ((cam.rotStep % 4) + 4) % 4;
        if (in.up) { cam.E.x += fwd[f][0]; cam.E.z += fwd[f][1]; }
        if (in.down) { cam.E.x -= fwd[f][0]; cam.E.z -= fwd[f][1]; }
        if (in.right) { cam.E.x += rgt[f][0]; cam.E.z += rgt[f][1]; }
        if (in.left) { cam.E.x -= rgt[f][0]; cam.E.z -= rgt[f][1]; }
    }
    // Keep the eye over the grid.
    if (!g.empty()) {
        const int xi = int(RoundHalfEven(cam.T.x / 16.0));
        const bool xInside = xi >= 0 && xi < g.xCount();
        const int yi = int(RoundHalfEven(cam.T.z / 16.0));
        if (g.repeating()) {
            // Jump to the same place on the next copy of the map, unseen.
            const double w = 16.0 * g.xCount(), h = 16.0 * g.yCount();
            if (xi < 0) { cam.E.x += w; cam.C.x += w; cam.T.x += w; }
            else if (xi >= g.xCount()) { cam.E.x -= w; cam.C.x -= w; cam.T.x -= w; }
            // The y check runs only while x is inside, so a corner is handled one axis per frame.
            if (xInside) {
                if (yi < 0) { cam.E.z += h; cam.C.z += h; cam.T.z += h; }
                else if (yi >= g.yCount()) { cam.E.z -= h; cam.C.z -= h; cam.T.z -= h; }
            }
        } else {
            // Without repeating, the eye is pushed back one cell toward the grid.
            if (xi < 0) cam.E.x += 16;
            else if (xi >= g.xCount()) cam.E.x -= 16;
            if (xInside) {
                if (yi < 0) cam.E.z += 16;
                else if (yi >= g.yCount()) cam.E.z -= 16;
            }
        }
    }
    // Placement runs after the move, at the new cursor cell.
    PlaceBlock();
    const CursorCell c = cursor();
    map_.setCursorLight(c.z, c.x, c.y, Rgb{light[0], light[1], light[2]});
}

void ToolState::TurnCamera(int step) {
    Camera& cam = camera_;
    int f = cam.rotStep + step;
    // Wraps one step past either end: -1 becomes 3 and 4 becomes 0.
    if (f < 0) f = 3;
    if (f > 3) f = 0;
    cam.rotStep = f;
    if (!(cam.C == cam.E)) return;   // a turn while the camera moves changes the facing alone
    // The eye sits 64 behind the target, opposite L: at facing 0 it is at T + (0, -64), looking
    // along +z.
    static const double eye[4][2] = {{0, -64}, {64, 0}, {0, 64}, {-64, 0}};
    static const double look[4][2] = {{0, 4}, {-4, 0}, {0, -4}, {4, 0}};
    cam.E.x = cam.T.x + eye[f][0];
    cam.E.z = cam.T.z + eye[f][1];
    cam.L.x = look[f][0];
    cam.L.z = look[f][1];
    // The rectangle shape follows the new facing.
    rectangleRule();
}

void ToolState::RaiseCamera() {
    Camera& cam = camera_;
    // L.v stays within -20..20.
    if (cam.L.v >= 20) return;
    cam.L.v += 1;
    // The eye moves 16 per step and 16 more when L.v reaches an even value: 0 to 1 moves it 16,
    // and 1 to 2 moves it 32.
    cam.E.v -= 16;
    if (std::fmod(cam.L.v, 2.0) == 0) cam.E.v -= 16;
}

void ToolState::LowerCamera() {
    Camera& cam = camera_;
    if (cam.L.v <= -20) return;
    cam.L.v -= 1;
    // Mirrors RaiseCamera, moving the eye down instead of up.
    cam.E.v += 16;
    if (std::fmod(cam.L.v, 2.0) == 0) cam.E.v += 16;
}

}  // namespace rw
