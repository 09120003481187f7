/*
 * Turns the editor's mouse, key and button events into changes to the form's block template,
 * camera and world grid. Sheet drags set a tile selection, which DrawSelectRect writes into the
 * template's sides according to the current shape and side. PickBlock copies a cell back into the
 * template. Placing runs per frame: ViewMouseDown sets placeRequest, each CameraStep calls
 * PlaceBlock to stamp the cursor cell into the current stroke, and ViewMouseUp hands the stroke to
 * onStep as one undoable edit. Cell light is kept consistent by withdrawing a cell's old light
 * before spreading its new one.
 */
#include "editor/EditorSession.h"

#include <cmath>
#include <cstdlib>

#include "common/Numbers.h"
#include "world/Unit1.h"

namespace rw {

namespace {

// Every cell index derived from camera coordinates goes through this, truncating RoundHalfEven's
// result to int.
int Round(double v) { return int(RoundHalfEven(v)); }

// One stamp of a stroke: the cell's appearance and light before and after.
struct Stamp {
    // The same order as grid.at: level z first, then x and y.
    int z, x, y;
    Appearance oldAp, newAp;
    Rgb oldLight, newLight;
};

// `from` must be the light currently spread from this cell, because it is subtracted before `to`
// is added; passing any other value leaves stray light in the neighbours.
void SetCell(TForm1& f, int z, int x, int y, const Appearance& ap, const Rgb& from, const Rgb& to) {
    WorldGrid& g = f.world.grid;
    SpreadLight(g, z, x, y, -from.r, -from.g, -from.b, LightTarget::Block);
    wmap& c = g.at(z, x, y);
    c.ap = ap;
    c.light = to;
    SpreadLight(g, z, x, y, to.r, to.g, to.b, LightTarget::Block);
    g.touch(z, x, y);
}

// One press-to-release of placing, as a single undo step. Revert walks the stamps backwards so a
// cell stamped twice ends in its first state. For example, A→B then B→C reverts as C→B, then B→A.
// Cells no longer inside the grid are skipped.
class StrokeEdit : public MapEdit {
public:
    std::vector<Stamp> stamps;
    std::string Name() const override { return "Festés"; }
    void Apply(TForm1& f) override {
        for (const Stamp& s : stamps)
            if (f.world.grid.inside(s.z, s.x, s.y)) SetCell(f, s.z, s.x, s.y, s.newAp, s.oldLight, s.newLight);
    }
    void Revert(TForm1& f) override {
        for (auto it = stamps.rbegin(); it != stamps.rend(); ++it)
            if (f.world.grid.inside(it->z, it->x, it->y))
                SetCell(f, it->z, it->x, it->y, it->oldAp, it->newLight, it->oldLight);
    }
};

// Only appearances are stored and written; cell light is not touched.
class FloodEdit : public MapEdit {
public:
    int z = 0;
    Appearance ap;
    std::vector<Appearance> before;   // the level's cells, x then y
    std::string Name() const override { return "Kitöltés"; }
    void Apply(TForm1& f) override { Fill(f, nullptr); }
    void Revert(TForm1& f) override { Fill(f, &before); }

private:
    void Fill(TForm1& f, const std::vector<Appearance>* from) {
        WorldGrid& g = f.world.grid;
        // Does nothing if the level is gone or the grid's size no longer matches the captured
        // cells.
        if (z < 0 || z >= g.zCount() || (from && from->size() != size_t(g.xCount()) * size_t(g.yCount()))) return;
        size_t i = 0;
        for (int x = 0; x < g.xCount(); ++x)
            for (int y = 0; y < g.yCount(); ++y, ++i) {
                // The index runs x-major, so i = x*yCount + y, the same order in which Flood
                // captures `before`.
                g.at(z, x, y).ap = from ? (*from)[i] : ap;
                g.touch(z, x, y);
            }
    }
};

}  // namespace

// Created only at the first stamp that changes a cell, so a click that changes nothing leaves no
// stroke.
struct EditorSession::Stroke {
    std::unique_ptr<StrokeEdit> edit = std::make_unique<StrokeEdit>();
};

EditorSession::EditorSession(TForm1& form) : f_(form) {}
EditorSession::~EditorSession() = default;

// ---- sheet picture ------------------------------------------------------------

void EditorSession::SheetDown(int px, int py) {
    // Pixels map to 16-pixel tiles, so px 40 gives tile 2. A press starts a one-tile selection.
    sel.x1 = sel.x2 = uint16_t(px / 16);
    sel.y1 = sel.y2 = uint16_t(py / 16);
    dragging = true;
    DrawSelectRect();
}

void EditorSession::SheetMove(int px, int py) {
    if (!dragging) return;
    sel.x2 = uint16_t(px / 16);
    sel.y2 = uint16_t(py / 16);
    DrawSelectRect();
}

void EditorSession::SheetUp(int px, int py, bool) {
    sel.x2 = uint16_t(px / 16);
    sel.y2 = uint16_t(py / 16);
    dragging = false;
    DrawSelectRect();
}

// A backwards drag is not swapped: x1 is pulled to x2, so dragging from tile 5 to 3 leaves only
// column 3. The character shape snaps to a 6×8 block: x1 13, y1 9 become 12..17 and 8..15. It then
// writes four two-row strips into sides 0 to 3: columns 14..15 and rows 8..9, 10..11, 12..13,
// 14..15. `sel` stays narrowed afterwards.
void EditorSession::DrawSelectRect() {
    Appearance& t = f_.blockTemplate;
    if (sel.x2 < sel.x1) sel.x1 = sel.x2;
    if (sel.y2 < sel.y1) sel.y1 = sel.y2;
    t.sheet = uint8_t(f_.currentSheetKind);
    if (shape == ShapeCube) {
        sel.x1 = sel.x2;
        sel.y1 = sel.y2;
    }
    if (shape == ShapeCharacter) {
        sel.x1 = uint16_t((sel.x1 / 6) * 6);
        sel.y1 = uint16_t((sel.y1 / 8) * 8);
        sel.x2 = uint16_t(sel.x1 + 5);
        sel.y2 = uint16_t(sel.y1 + 7);
    }
    if (shape == ShapeCube && (side == 4 || side == 5)) {
        sel.x1 = sel.x2;
        sel.y1 = sel.y2;
    }
    if (side >= 0 && side < 6) t.sides[side] = TileRect{sel.x1, sel.y1, sel.x2, sel.y2};
    if (shape == ShapeCharacter) {
        sel.x1 = uint16_t(sel.x1 + 2);
        sel.x2 = uint16_t(sel.x2 - 2);
        sel.y2 = uint16_t(sel.y2 - 6);
        for (int k = 0; k < 4; ++k)
            t.sides[k] = TileRect{sel.x1, uint16_t(sel.y1 + 2 * k), sel.x2, uint16_t(sel.y2 + 2 * k)};
    }
}

// ---- shape, side, turning ---------------------------------------------------

int EditorSession::ShapeClick(int index) {
    // `index` is 0-based and `shape` is 1-based. Leaving the cube shape clears every side. The
    // return value is the 0-based shape actually set, which RectangleRule may have swapped.
    if (animEditorShowing) index = ShapeCameraRect - 1;
    if (index + 1 == shape) return index;
    Appearance& t = f_.blockTemplate;
    if (shape == ShapeCube)
        for (auto& s : t.sides) s = TileRect{};
    shape = index + 1;
    t.shape = uint8_t(shape);
    RectangleRule();
    return shape - 1;
}

// Facings 0 and 2 require the EW rectangle, and facings 1 and 3 require NS. Returns true only when
// it swapped the template's shape.
bool EditorSession::RectangleRule() {
    Appearance& t = f_.blockTemplate;
    const int facing = f_.camera.rotStep;
    if ((facing == 0 || facing == 2) && t.shape == ShapeRectNS) t.shape = ShapeRectEW;
    else if ((facing == 1 || facing == 3) && t.shape == ShapeRectEW) t.shape = ShapeRectNS;
    else return false;
    if (shape == ShapeRectNS || shape == ShapeRectEW) shape = t.shape;
    return true;
}

int EditorSession::SideClick(int index) {
    // Walk-around blocks use only four sides, so 4 and 5 become 3. Any other out-of-range index
    // leaves the side unchanged.
    if (f_.blockTemplate.shape == ShapeWalkAround && index > 3) index = 3;
    if (index < 0 || index > 5) return side;
    side = index;
    const TileRect& r = f_.blockTemplate.sides[index];
    sel = Selection{r.left, r.top, r.right, r.bottom};
    DrawSelectRect();
    return index;
}

// A cube rotates its first four sides: new side k takes old side k-step mod 4, so with step 1,
// side 0 gets old side 3. The double modulo keeps negative steps in 0..3. Walk-around and
// character blocks change their facing instead.
void EditorSession::TurnBlock(int step) {
    Appearance& t = f_.blockTemplate;
    if (t.shape == ShapeCube) {
        TileRect s[4] = {t.sides[0], t.sides[1], t.sides[2], t.sides[3]};
        for (int k = 0; k < 4; ++k) t.sides[k] = s[((k - step) % 4 + 4) % 4];
    } else if (t.shape == ShapeWalkAround || t.shape == ShapeCharacter) {
        t.setFacing(uint16_t(((int(t.facing()) + step) % 4 + 4) % 4));
    }
}

// ---- camera and cursor ----------------------------------------------------

std::array<int, 3> EditorSession::CursorCell() const {
    const Camera& c = f_.camera;
    // With T.v = -32 and L.v = 0, z is 2. x comes from T.x/16 and y from T.z/16.
    return {Round(-(c.T.v / 16) - c.L.v / 2), Round(c.T.x / 16), Round(c.T.z / 16)};
}

bool EditorSession::AtRest() const { return f_.camera.C == f_.camera.E; }

void EditorSession::CameraStep() {
    Camera& c = f_.camera;
    WorldGrid& g = f_.world.grid;
    c.speed = 0.2;
    // The withdrawal uses the stored cell and colour, so it removes exactly what the last step
    // added even if the cursor or track has changed since.
    if (cursorLit_)
        SpreadLight(g, lastCursor_[0], lastCursor_[1], lastCursor_[2], -lastColour_[0], -lastColour_[1],
                    -lastColour_[2], LightTarget::Event);
    cursorLit_ = false;
    if (AtRest()) {
        const KeyboardState& k = f_.keys;
        const int facing = c.rotStep & 3;
        // Keys move E only while C equals E. PageUp lowers E.v by 16, one level, and only below
        // the top level. PageDown only works above level 0.
        const double level = std::abs(Round(c.T.v / 16) + c.L.v / 2);
        if (k.isDown(Key::PageUp) && g.zCount() - 1 > level) c.E.v -= 16;
        if (k.isDown(Key::PageDown) && level > 0) c.E.v += 16;
        // Forwards per facing as (x, z) steps; right is forwards turned.
        static const int fwd[4][2] = {{0, 16}, {-16, 0}, {0, -16}, {16, 0}};
        static const int rgt[4][2] = {{-16, 0}, {0, -16}, {16, 0}, {0, 16}};
        auto move = [&](const int d[2], int sign) {
            c.E.x += sign * d[0];
            c.E.z += sign * d[1];
        };
        if (k.isDown(Key::Up) || k.isDown(Key::K)) move(fwd[facing], 1);
        if (k.isDown(Key::Down) || k.isDown(Key::J)) move(fwd[facing], -1);
        if (k.isDown(Key::Right) || k.isDown(Key::L)) move(rgt[facing], 1);
        if (k.isDown(Key::Left) || k.isDown(Key::H)) move(rgt[facing], -1);
    }
    // A repeating grid shifts E, C and T together by the whole width, e.g. +160 for 10 columns at
    // xi -1, so the view jumps without a glide. Otherwise E is nudged one cell back inside. y is
    // checked only when x is in range.
    if (!g.empty()) {
        const int xi = Round(c.T.x / 16);
        const int xc = g.xCount(), yc = g.yCount();
        if (g.repeating()) {
            if (xi < 0) { c.E.x += 16.0 * xc; c.C.x += 16.0 * xc; c.T.x += 16.0 * xc; }
            else if (xi > xc - 1) { c.E.x -= 16.0 * xc; c.C.x -= 16.0 * xc; c.T.x -= 16.0 * xc; }
            else {
                const int yi = Round(c.T.z / 16);
                if (yi < 0) { c.E.z += 16.0 * yc; c.C.z += 16.0 * yc; c.T.z += 16.0 * yc; }
                else if (yi > yc - 1) { c.E.z -= 16.0 * yc; c.C.z -= 16.0 * yc; c.T.z -= 16.0 * yc; }
            }
        } else {
            if (xi < 0) c.E.x += 16;
            else if (xi > xc - 1) c.E.x -= 16;
            else {
                const int yi = Round(c.T.z / 16);
                if (yi < 0) c.E.z += 16;
                else if (yi > yc - 1) c.E.z -= 16;
            }
        }
    }
    // Placing after the move lets a held button stamp each cell the cursor passes.
    PlaceBlock();
    lastCursor_ = CursorCell();
    lastColour_ = track;
    // A black track adds no light, so cursorLit_ stays false and nothing is withdrawn next step.
    if (!g.empty() && !(track[0] == 0 && track[1] == 0 && track[2] == 0)) {
        SpreadLight(g, lastCursor_[0], lastCursor_[1], lastCursor_[2], track[0], track[1], track[2], LightTarget::Event);
        cursorLit_ = true;
    }
}

// Wraps for steps of one. While C differs from E only rotStep changes; at rest, E is set 64 units
// behind T and L 4 units along the new facing.
void EditorSession::TurnCamera(int step) {
    Camera& c = f_.camera;
    int F = c.rotStep + step;
    if (F < 0) F = 3;
    if (F > 3) F = 0;
    c.rotStep = F;
    if (!AtRest()) return;
    static const double back[4][2] = {{0, -64}, {64, 0}, {0, 64}, {-64, 0}};
    static const double look[4][2] = {{0, 4}, {-4, 0}, {0, -4}, {4, 0}};
    c.E.x = c.T.x + back[F][0];
    c.E.z = c.T.z + back[F][1];
    c.L.x = look[F][0];
    c.L.z = look[F][1];
    RectangleRule();
}

void EditorSession::RaiseCamera(int step) {
    Camera& c = f_.camera;
    // L.v stays within -20..20. E.v moves 16 per step, plus 16 more when L.v becomes even: L.v 0→1
    // moves 16, and 1→2 moves 32.
    if (step > 0 && c.L.v < 20) {
        c.L.v += 1;
        c.E.v -= 16;
        if (std::fmod(c.L.v, 2.0) == 0) c.E.v -= 16;
    } else if (step < 0 && c.L.v > -20) {
        c.L.v -= 1;
        c.E.v += 16;
        if (std::fmod(c.L.v, 2.0) == 0) c.E.v += 16;
    }
}

// ---- placing ----------------------------------------------------------------

void EditorSession::ViewMouseDown(int button) {
    // Button 1 picks a block. Any other button only requests placing, which the next CameraStep
    // carries out.
    if (button == 1) {
        if (!eventMode) PickBlock();
        return;
    }
    placeRequest = true;
}

void EditorSession::ViewMouseUp() {
    placeRequest = false;
    EndStroke();
}

// Returns false outside the grid. It loads the sheet named in the map settings for sheets 0 to 2,
// then re-selects side 0 from the picked appearance.
bool EditorSession::PickBlock() {
    const auto [z, x, y] = CursorCell();
    if (!f_.world.grid.inside(z, x, y)) return false;
    const wmap& c = f_.world.grid.at(z, x, y);
    track = {c.light.r, c.light.g, c.light.b};
    f_.blockTemplate = c.ap;
    shape = c.ap.shape;
    const MapSettings& s = f_.world.settings;
    const int sheet = c.ap.sheet;
    if (sheet >= 0 && sheet <= 2) {
        const std::string name = sheet == 0 ? s.chipset.str() : (sheet == 1 ? s.charset.str() : s.animation.str());
        f_.LoadChipset(name, sheet);
    }
    f_.blockTemplate = c.ap;   // loading a sheet rewrites the template's sheet byte
    side = 0;
    const TileRect& r = f_.blockTemplate.sides[0];
    sel = Selection{r.left, r.top, r.right, r.bottom};
    DrawSelectRect();
    return true;
}

void EditorSession::PlaceBlock() {
    if (!placeRequest) return;
    const auto [z, x, y] = CursorCell();
    WorldGrid& g = f_.world.grid;
    if (!g.inside(z, x, y)) return;
    if (eventMode) {
        // Event placing comes with the event tools.
        placeRequest = false;
        return;
    }
    wmap& c = g.at(z, x, y);
    Stamp s{z, x, y, c.ap, f_.blockTemplate, c.light, Rgb{track[0], track[1], track[2]}};
    // Character blocks are always stamped with four frames.
    if (s.newAp.shape == ShapeCharacter) s.newAp.frameCount = 4;
    // Skipping no-op stamps keeps a button held over one cell from growing the stroke.
    if (s.oldAp == s.newAp && s.oldLight == s.newLight) return;   // stamping again changes nothing
    SetCell(f_, z, x, y, s.newAp, s.oldLight, s.newLight);
    if (!stroke_) stroke_ = std::make_unique<Stroke>();
    stroke_->edit->stamps.push_back(s);
}

void EditorSession::EndStroke() {
    if (!stroke_) return;
    // Moving the stroke out means the next press starts a new one. An empty stroke, or one with no
    // onStep, is dropped, but its cells keep their changes.
    auto st = std::move(stroke_);
    if (!st->edit->stamps.empty() && onStep) onStep(std::move(st->edit));
}

void EditorSession::Flood() {
    // The level is the cursor's. The whole level is captured x-major before filling, so Revert can
    // restore it.
    const int z = CursorCell()[0];
    WorldGrid& g = f_.world.grid;
    if (g.empty() || z < 0 || z >= g.zCount()) return;
    auto e = std::make_unique<FloodEdit>();
    e->z = z;
    e->ap = f_.blockTemplate;
    e->before.reserve(size_t(g.xCount()) * size_t(g.yCount()));
    for (int x = 0; x < g.xCount(); ++x)
        for (int y = 0; y < g.yCount(); ++y) e->before.push_back(g.at(z, x, y).ap);
    e->Apply(f_);
    if (onStep) onStep(std::move(e));
}

void EditorSession::Reset() {
    // The open stroke is dropped without reaching onStep. Clearing cursorLit_ stops the next
    // CameraStep from withdrawing the last cursor light.
    stroke_.reset();
    placeRequest = false;
    cursorLit_ = false;
}

}  // namespace rw
