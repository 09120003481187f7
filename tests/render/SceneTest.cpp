// The cached-block drawing against the face-by-face drawing: the same quads
// with the same colours, the same animation steps, and caches that follow
// changes to the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>

#include "root/FrameLoop.h"
#include "render/RenderFixtures.h"
#include "render/WorldScene.h"
#include "world/GameData.h"
#include "support/Builders.h"
#include "world/MapFile.h"

using namespace rw;
using rwtest::CubeOf;
using rwtest::FlatOf;
using rwtest::Tile;

namespace {

// A quad with its colour, comparable.
struct CQuad {
    // Flattens the four corners into 20 floats so whole quads compare and sort as plain values.
    std::array<float, 20> v{};  // x y z u v per vertex
    int texture = 0;
    std::array<float, 3> colour{};
    // Lexicographic order over corners, then texture, then colour, which `std::sort` and
    // `lower_bound` rely on.
    bool operator<(const CQuad& o) const { return std::tie(v, texture, colour) < std::tie(o.v, o.texture, o.colour); }
};

// The four corners `v` (x y z u v each), moved on by (ox, 0, oz).
template <class Vertex>
void SetCorners(CQuad& c, const Vertex* v, float ox = 0, float oz = 0) {
    // Corner i takes slots i·5 to i·5+4. Only x and z are shifted, which is how repeated copies of
    // a block are placed.
    for (int i = 0; i < 4; ++i) {
        c.v[size_t(i * 5 + 0)] = v[i].x + ox;
        c.v[size_t(i * 5 + 1)] = v[i].y;
        c.v[size_t(i * 5 + 2)] = v[i].z + oz;
        c.v[size_t(i * 5 + 3)] = v[i].u;
        c.v[size_t(i * 5 + 4)] = v[i].v;
    }
}

// Texture must match exactly. Positions and uv allow 1e-3 and colour 1e-5, to absorb rounding
// differences between the two drawing paths.
bool Near(const CQuad& a, const CQuad& b) {
    if (a.texture != b.texture) return false;
    for (size_t i = 0; i < a.v.size(); ++i)
        if (std::fabs(a.v[i] - b.v[i]) > 1e-3f) return false;
    for (size_t i = 0; i < 3; ++i)
        if (std::fabs(a.colour[i] - b.colour[i]) > 1e-5f) return false;
    return true;
}

// Records what the face-by-face path sends to a device, keeping the colour of the most recent
// material call.
struct LiteralCollector : ILiteralDevice {
    std::vector<CQuad> quads;
    std::array<float, 3> colour{1, 1, 1};
    void SetDepth(bool) override {}
    // Clamps each channel to 0..1, so comparisons happen after clamping.
    void SetMaterial(const std::array<float, 3>& c) override {
        colour = {std::clamp(c[0], 0.0f, 1.0f), std::clamp(c[1], 0.0f, 1.0f), std::clamp(c[2], 0.0f, 1.0f)};
    }
    void DrawQuad(const Quad& q) override {
        CQuad c;
        SetCorners(c, q.v.data());
        // Negative textures, and those from 3 up to just below `TexPanoramaBase`, are all folded
        // to 255. Only sheets 0–2 and panoramas keep their id. The test expects the scene's layer
        // to use 255 for those same quads.
        c.texture = q.texture < 0 || (q.texture > 2 && q.texture < TexPanoramaBase) ? 255 : q.texture;
        c.colour = colour;
        quads.push_back(c);
    }
};

// What the device would draw from a scene frame.
std::vector<CQuad> Expand(const SceneFrame& f) {
    std::vector<CQuad> out;
    // Converts a 4-vertex group from the scene into a CQuad. Texture and colour come from its
    // first vertex, lit by the frame's light percentages.
    auto add = [&](const SceneVertex* v, float ox, float oz) {
        CQuad c;
        SetCorners(c, v, ox, oz);
        c.texture = v[0].layer;
        c.colour = VertexColour(v[0], f.lightPercent);
        out.push_back(c);
    };
    // Sky quads carry their own texture and share one sky colour.
    for (const Quad& q : f.sky) {
        CQuad c;
        SetCorners(c, q.v.data());
        c.texture = q.texture;
        c.colour = f.skyColour;
        out.push_back(c);
    }
    // Each chunk draw refers to a cached mesh through two index ranges, opaque and keyed. The
    // offsets place repeated copies.
    for (const ChunkDraw& d : f.chunks) {
        const ChunkMesh& m = *d.mesh;
        auto range = [&](uint32_t first, uint32_t count) {
            // Every quad is two triangles, six indices, so a range must be a multiple of 6.
            EXPECT_EQ(count % 6, 0u);
            for (uint32_t i = first; i < first + count; i += 6) {
                // The first index of a group divided by 4 gives the quad's number. For example,
                // index 40 is quad 10, whose corners are verts 40–43.
                const uint32_t q = f.indices[i] / 4;
                // Checks that the group ends at that quad's last corner, so reading four vertices
                // from q·4 takes exactly that quad.
                EXPECT_EQ(f.indices[i + 5], q * 4 + 3);
                add(&m.verts[q * 4], d.offsetX, d.offsetZ);
            }
        };
        range(d.opaqueFirst, d.opaqueCount);
        range(d.keyedFirst, d.keyedCount);
    }
    // Loose quads built for this frame come in runs of four vertices, first the non-opaque list
    // and then the opaque one.
    for (size_t i = 0; i < f.quads.size(); i += 4) add(&f.quads[i], 0, 0);
    for (size_t i = 0; i < f.opaqueQuads.size(); i += 4) add(&f.opaqueQuads[i], 0, 0);
    return out;
}

// Every quad of `want` is in `got` and the other way round.
void ExpectSameQuads(std::vector<CQuad> want, std::vector<CQuad> got, const std::string& what) {
    // Sorting both lists makes the comparison independent of the order each path draws in.
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    // A size mismatch stops this check here, since pairing by index would then be meaningless.
    ASSERT_EQ(want.size(), got.size()) << what;
    for (size_t i = 0; i < want.size(); ++i)
        if (!Near(want[i], got[i])) {
            // Reports only the first differing pair and returns, keeping output short when many
            // quads differ.
            ADD_FAILURE() << what << ": quad " << i << " differs (texture " << want[i].texture << " vs "
                          << got[i].texture << ", x " << want[i].v[0] << " vs " << got[i].v[0] << ")";
            return;
        }
}

// A mixed world: every shape, animated and still cells, lights, events in
// their cells and cell animations.
void FillWorld(TForm1& f, unsigned seed) {
    // A fixed seed with the same call sequence fills two forms identically. The comparison tests
    // depend on that.
    std::mt19937 rng(seed);
    // Returns 0..n-1; n must be positive.
    auto r = [&](int n) { return int(rng() % uint32_t(n)); };
    WorldGrid& g = f.game.world.grid;
    for (int z = 0; z < g.zCount(); ++z)
        for (int x = 0; x < g.xCount(); ++x)
            for (int y = 0; y < g.yCount(); ++y) {
                Appearance& a = g.at(z, x, y).ap;
                const int roll = r(100);
                // Level 0 is always a cube, so every map has a floor. Above it roughly 25% are
                // cubes, 7% rectangles, 4% crossed, 6% camera-type shapes and the rest empty.
                if (z == 0 || roll < 25) {
                    a = CubeOf(Tile(1 + r(3), 1));
                    // One cube in six gets a different picture on one random side, which exercises
                    // the hidden-face rule between unlike neighbours.
                    if (r(6) == 0) a.sides[r(6)] = Tile(4, 1);
                    if (r(10) == 0) a.sheet = 1;
                } else if (roll < 32) {
                    a = FlatOf(ShapeRectNS + r(2), Tile(2, 5));
                } else if (roll < 36) {
                    a = FlatOf(ShapeCrossed, Tile(5, 5));
                } else if (roll < 42) {
                    // Picks one of three shapes from `ShapeCameraRect` on, a 1×1 or 2×2 tile, and
                    // a random facing.
                    a = FlatOf(ShapeCameraRect + r(3), r(2) ? Tile(2, 5, 2, 2) : Tile(1, 5), r(4));
                    a.faceCamera = uint8_t(r(3) == 0);
                } else {
                    // Empty cells skip the animation setup below, so they draw no random numbers
                    // for it.
                    continue;
                }
                // One filled cell in eight animates, with 2–4 frames, speed 0–10 and a starting
                // timer of 1–1000.
                if (r(8) == 0) {  // animated
                    a.frameCount = 2 + r(3);
                    a.speed = r(11);
                    a.animTimer = 1 + r(1000);
                    a.moving = uint8_t(r(2));
                }
                // Some cells start on a later frame even without animation, so both paths must
                // agree on stored frames.
                if (r(30) == 0) a.currentFrame = 1 + r(2);  // a frame left over from a save
                if (r(40) == 0) a.jumping = 1;
            }
    // Six lights at random cells with channel values of -100..99, alternating between the event
    // and block targets.
    for (int i = 0; i < 6; ++i)
        SpreadLight(g, r(g.zCount()), r(g.xCount()), r(g.yCount()), r(200) - 100, r(200) - 100, r(200) - 100,
                    i % 2 ? LightTarget::Block : LightTarget::Event);
    // Twelve events. Each is listed in its own cell, so the list index matches its position in
    // `events`.
    for (int i = 0; i < 12; ++i) {
        NPC e;
        e.x = r(g.xCount()); e.y = r(g.yCount()); e.z = 1 + r(g.zCount() - 1);
        // Half the events are shifted 5 units off their cell in x, so they are drawn between
        // cells.
        e.px = 16.0f * e.x + (r(2) ? 5.0f : 0.0f); e.py = 16.0f * e.y; e.pz = 16.0f * e.z;
        e.ap = FlatOf(ShapeCharacter, Tile(2, 0, 2, 2), r(4));
        // Every third event (i = 1, 4, 7, 10) is a cube instead of a character.
        if (i % 3 == 1) e.ap = CubeOf(Tile(6, 1));
        e.ap.frameCount = 4;
        e.ap.moving = uint8_t(r(2));
        e.ap.speed = r(6);
        e.visible = r(4) != 0;
        // One event is mid-jump, so the jump rules of the animation step take part.
        if (i == 5) e.jumpHeight = 6;
        f.game.world.events.push_back(e);
        f.game.world.AddToCellList(e.z, e.x, e.y, int32_t(i));
    }
    // An event listed in a cell that is not its own (drawn there only in the editor).
    f.game.world.AddToCellList(1, 0, 0, 3);
    // Two cell animations are defined: entry 1 on sheet 2 with a 2×2 tile area, entry 2 with
    // drawOrder 0. Both have four frames.
    f.game.db->animations[1].drawOrder = 1;
    f.game.db->animations[1].frames = 4;
    f.game.db->animations[1].sheet = 2;
    f.game.db->animations[1].left = 1; f.game.db->animations[1].right = 2;
    f.game.db->animations[1].top = 1; f.game.db->animations[1].bottom = 2;
    f.game.db->animations[2].drawOrder = 0;
    f.game.db->animations[2].frames = 4;
    // Starts the two animations on level-1 cells (2, 3) and (4, 4).
    f.game.world.StartCellAnimation(f.game.db->animations, 1, 2, 3, "1");
    f.game.world.StartCellAnimation(f.game.db->animations, 1, 4, 4, "2");
    // Moves the first one to frame 2, so a non-zero frame is also compared.
    f.game.world.cells.animations[uint32_t(g.index(1, 2, 3))].currentFrame = 2;
    f.game.lightPercent = {90, 100, 60};
    f.ready.skyBox = true;
    // Panorama 1 is left unloaded, so the sky box must skip exactly that face in both paths.
    f.render->panoramaLoaded = {true, false, true, true, true, true};
}

// Sets the eye at height `ev` over (ex, ez), looking at (tx, tz) at height 0. The view direction,
// rotation step and view matrix are all derived from the same two points.
void Place(TForm1& f, double ex, double ez, double ev, double tx, double tz) {
    f.camera.C = CamVec{ev, ex, ez};
    f.camera.T = CamVec{0, tx, tz};
    f.camera.viewDir = ViewingDirection(f.camera.C, f.camera.T);
    // The editor always uses step 1; play mode uses (viewDir + 2) mod 4. For example, direction 3
    // gives step 1.
    f.camera.rotStep = f.flags.editorMode ? 1 : (f.camera.viewDir + 2) % 4;
    f.camera.view = LookAt(f.camera.C, f.camera.T);
}

// Two forms match when every cell and every event has equal progress in their view animations,
// each read against its own grid.
bool SameAnimationState(const TForm1& a, const TForm1& b) {
    const WorldGrid& g = a.game.world.grid;
    for (size_t i = 0; i < g.cellCount(); ++i) {
        const uint32_t idx = uint32_t(i);
        if (!(a.render->animations.Cell(idx, g.atIndex(i).ap) ==
              b.render->animations.Cell(idx, b.game.world.grid.atIndex(i).ap)))
            return false;
    }
    for (size_t i = 0; i < a.game.world.events.size(); ++i)
        if (!(a.render->animations.Event(i, a.game.world.events[i].ap) ==
              b.render->animations.Event(i, b.game.world.events[i].ap)))
            return false;
    return true;
}

// The editor's tools as the view reads them: a template and a copied event.
struct HeldCursor : EditorCursor {
    // A 3,3 cube stands in as the template the editor preview draws.
    Appearance tmpl = CubeOf(Tile(3, 3));
    bool CursorShown() const override { return true; }
    const Appearance& TemplatePreview() const override { return tmpl; }
    bool HoldingEvent() const override { return true; }
};

// Eye and target as passed to `Place`: eye x, eye z, eye height, target x, target z.
struct View {
    double ex, ez, ev, tx, tz;
};

}  // namespace

// Form a draws face by face and form b through the cached scene with no culling. Both start equal,
// so every frame must yield the same quads and the same animation progress.
TEST(Scene, CachedDrawingMatchesFaceByFaceDrawing) {
    rwtest::TempDir dir;
    const HeldCursor held;
    // Map size, repeating, editor mode.
    struct Case { int zc, xc, yc; bool repeat, editor; };
    const View views[] = {
        {40, -70, -60, 40, 10},     // looking south (+y)
        {300, 90, -50, 500, 100},   // looking east, far outside a small map
        {150, 300, -80, 160, 100},  // looking north
        {400, 200, -40, 100, 190},  // looking west
    };
    // Cases: a plain map, small and mid-sized repeating maps (the latter in the editor), and a
    // large editor map.
    for (Case c : {Case{4, 40, 36, false, false}, Case{3, 13, 9, true, false}, Case{3, 20, 24, true, true},
                   Case{2, 70, 70, false, true}}) {
        // Two forms are filled from the same seed, since drawing steps animations and each path
        // needs its own state.
        auto a = rwtest::MakeForm(dir, c.zc, c.xc, c.yc, c.repeat, c.editor);
        auto b = rwtest::MakeForm(dir, c.zc, c.xc, c.yc, c.repeat, c.editor);
        FillWorld(*a, 7);
        FillWorld(*b, 7);
        // The cursor is set only in editor cases, where both paths are expected to draw its
        // preview.
        if (c.editor) a->editorCursor = b->editorCursor = &held;
        for (const View& v : views) {
            // Three frames per view with ticks 17, 30 and 43. Animations advance between frames,
            // and later frames must still agree.
            for (int frame = 0; frame < 3; ++frame) {
                Place(*a, v.ex, v.ez, v.ev, v.tx, v.tz);
                Place(*b, v.ex, v.ez, v.ev, v.tx, v.tz);
                a->MasterTik = b->MasterTik = 17 + 13 * frame;
                LiteralCollector lit;
                DrawWorldLiteral(GameScene(*a), a->render->animations, lit);
                SceneFrame sf;
                // No culling here, so every quad the literal path draws must appear.
                b->render->scene.Build(GameScene(*b), b->render->animations, sf, WorldScene::Cull::None);
                const std::string what = "map " + std::to_string(c.xc) + " repeat " + std::to_string(c.repeat) +
                                         " editor " + std::to_string(c.editor) + " view d=" +
                                         std::to_string(a->camera.viewDir) + " frame " + std::to_string(frame);
                ExpectSameQuads(lit.quads, Expand(sf), what);
                // Checked after each frame, so a path that steps more or less often than the other
                // shows up at once.
                EXPECT_TRUE(SameAnimationState(*a, *b)) << what;
            }
        }
    }
}

// Saves the map before and after 1000 frames. The bytes must match, because animation progress
// lives in the view animations and not in the grid.
TEST(Scene, DrawingAThousandFramesLeavesTheMapBytesAsTheyWere) {
    rwtest::TempDir dir;
    auto f = rwtest::MakeForm(dir, 3, 30, 30, true);
    FillWorld(*f, 5);
    std::vector<uint8_t> before, after;
    ASSERT_TRUE(BuildMap(f->game.world.grid, f->game.world.settings, f->game.world.events, before));
    const WorldGrid& g = f->game.world.grid;
    // Every tenth frame uses the face-by-face path and the rest `DrawWorld`, so neither path
    // writes to the grid.
    for (int frame = 0; frame < 1000; ++frame) {
        const double a = frame * 0.02;
        // The eye circles (240, 240) at radius 200, 60 units up. At 0.02 rad per frame it turns 20
        // rad, a little over three laps.
        Place(*f, 240 + 200 * std::cos(a), 240 + 200 * std::sin(a), -60, 240, 240);
        f->MasterTik = 17 + frame % 30;
        if (frame % 10 == 9) {
            LiteralCollector lit;
            DrawWorldLiteral(GameScene(*f), f->render->animations, lit);
        } else {
            f->DrawWorld();
        }
    }
    ASSERT_TRUE(BuildMap(f->game.world.grid, f->game.world.settings, f->game.world.events, after));
    EXPECT_TRUE(before == after) << "drawing changed what is saved";
    // The animations did run, in the view.
    size_t cellsMoved = 0, eventsMoved = 0;
    // Counts cells and events whose view progress moved away from what they store. This shows the
    // test did animate.
    for (size_t i = 0; i < g.cellCount(); ++i)
        if (!(f->render->animations.Cell(uint32_t(i), g.atIndex(i).ap) == StoredProgress(g.atIndex(i).ap)))
            ++cellsMoved;
    for (size_t i = 0; i < f->game.world.events.size(); ++i)
        if (!(f->render->animations.Event(i, f->game.world.events[i].ap) == StoredProgress(f->game.world.events[i].ap)))
            ++eventsMoved;
    EXPECT_GT(cellsMoved, 10u);
    EXPECT_GT(eventsMoved, 1u);
}

// Checks which edits keep a record's animation progress and which restart it from its stored
// values.
TEST(Scene, ReplacedCellsAndEventLooksStartTheirAnimationAgain) {
    rwtest::TempDir dir;
    auto f = rwtest::MakeForm(dir, 2, 12, 12, false);
    Appearance anim = CubeOf(Tile(1, 1));
    anim.frameCount = 4;
    anim.speed = 10;
    anim.animTimer = 500;
    // One animated cube at level 1, cell (4, 5), with speed 10 and timer 500.
    f->game.world.grid.at(1, 4, 5).ap = anim;
    NPC e = rwtest::NewEvent().At(4, 6);
    e.ap = FlatOf(ShapeCharacter, Tile(2, 0, 2, 2));
    e.ap.frameCount = 4;
    e.ap.moving = 1;
    e.ap.speed = 5;
    f->game.world.events.push_back(e);
    const uint32_t idx = uint32_t(f->game.world.grid.index(1, 4, 5));
    ViewAnimations& views = f->render->animations;
    // Each frame clears the cell event lists and lists event 0 again at (1, 4, 6), with a fixed
    // view and tick.
    auto draw = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            f->game.world.cells.eventLists.clear();
            f->game.world.AddToCellList(1, 4, 6, 0);
            Place(*f, 64, -60, -60, 64, 100);
            f->MasterTik = 17;
            f->DrawWorld();
        }
    };
    // Forty frames are enough to move both away from their stored progress, which the next asserts
    // require.
    draw(40);
    NPC& ev = f->game.world.events[0];
    ASSERT_FALSE(views.Cell(idx, f->game.world.grid.at(1, 4, 5).ap) == StoredProgress(anim));
    const AnimProgress walking = views.Event(0, ev.ap);
    ASSERT_FALSE(walking == StoredProgress(ev.ap));

    // Turning, stopping and speeding up keep the event's progress.
    ev.ap.setFacing(2);
    // Facing, speed and moving alone do not count as a new graphic, so `walking` is kept.
    ev.ap.speed = 6;
    ev.ap.moving = 0;
    EXPECT_TRUE(views.Event(0, ev.ap) == walking);
    // A new graphic starts from what it stores.
    ev.ap.sides[0] = Tile(5, 0, 2, 2);
    ev.ap.animTimer = 77;
    // After the picture changes, the progress equals what the record stores, including the timer
    // of 77 just set.
    EXPECT_TRUE(views.Event(0, ev.ap) == StoredProgress(ev.ap));

    // A cell written in place and announced starts from what it stores,
    // one not announced goes on.
    draw(3);
    // Changing speed without `touch` leaves the cell's progress going on from where it was.
    f->game.world.grid.at(1, 4, 5).ap.speed = 9;
    draw(1);
    // Still different from the stored state after another frame, because the change was not
    // announced.
    EXPECT_FALSE(views.Cell(idx, f->game.world.grid.at(1, 4, 5).ap) == StoredProgress(f->game.world.grid.at(1, 4, 5).ap));
    f->game.world.grid.at(1, 4, 5).ap.animTimer = 900;
    f->game.world.grid.touch(1, 4, 5);
    views.Follow(f->game.world.grid);
    // `touch` followed by `Follow` resets the cell to its stored state, timer 900.
    EXPECT_TRUE(views.Cell(idx, f->game.world.grid.at(1, 4, 5).ap) == StoredProgress(f->game.world.grid.at(1, 4, 5).ap));
}

// Form b culls out-of-view blocks. Every literal quad with a corner on screen must still be found
// in its output.
TEST(Scene, FrustumKeepsEveryVisibleQuad) {
    rwtest::TempDir dir;
    auto a = rwtest::MakeForm(dir, 4, 60, 60, false);
    auto b = rwtest::MakeForm(dir, 4, 60, 60, false);
    FillWorld(*a, 11);
    FillWorld(*b, 11);
    Place(*a, 300, 200, -90, 420, 420);
    Place(*b, 300, 200, -90, 420, 420);
    LiteralCollector lit;
    DrawWorldLiteral(GameScene(*a), a->render->animations, lit);
    SceneFrame sf;
    b->render->scene.Build(GameScene(*b), b->render->animations, sf, WorldScene::Cull::OutOfView);
    std::vector<CQuad> culled = Expand(sf);
    std::sort(culled.begin(), culled.end());
    // Row vectors times view then projection, giving the clip coordinates the culling is checked
    // against.
    const Mat4 vp = b->camera.view * ProjectionMatrix();
    size_t visible = 0;
    for (const CQuad& q : lit.quads) {
        bool inside = false;
        // A quad counts as visible if any corner has w > 0.1 and lies within |x| ≤ w and |y| ≤ w.
        // Depth is not checked.
        for (int i = 0; i < 4 && !inside; ++i) {
            auto c = vp.Apply(q.v[size_t(i * 5)], q.v[size_t(i * 5 + 1)], q.v[size_t(i * 5 + 2)]);
            inside = c[3] > 0.1 && std::fabs(c[0]) <= c[3] && std::fabs(c[1]) <= c[3];
        }
        if (!inside) continue;
        ++visible;
        // The exact value is searched, but a near match can sort a little to either side, so three
        // entries from the hit and the one before are also tried.
        auto it = std::lower_bound(culled.begin(), culled.end(), q);
        bool found = false;
        for (auto j = it; j != culled.end() && j != it + 3 && !found; ++j) found = Near(*j, q);
        // `it - 1` is read only when `it` is not the first element.
        if (it != culled.begin()) found = found || Near(*(it - 1), q);
        EXPECT_TRUE(found) << "a visible quad was culled";
        // Stops at the first miss to keep the output short.
        if (!found) break;
    }
    // More than 100 visible quads ensures this view really exercises the check.
    EXPECT_GT(visible, 100u);
    // The culled list must be shorter, or culling did nothing.
    EXPECT_LT(culled.size(), lit.quads.size()) << "nothing was culled";
}

// The same scene object builds frame after frame. Rebuilds are counted to show which changes reach
// the cached blocks.
TEST(Scene, CachesFollowChangesAndStayBounded) {
    rwtest::TempDir dir;
    auto a = rwtest::MakeForm(dir, 3, 48, 48, false);
    auto b = rwtest::MakeForm(dir, 3, 48, 48, false);
    FillWorld(*a, 3);
    FillWorld(*b, 3);
    // Both forms use the same fixed view, and each call compares the two paths.
    auto frame = [&](const char* what) {
        Place(*a, 200, 150, -70, 300, 320);
        Place(*b, 200, 150, -70, 300, 320);
        LiteralCollector lit;
        DrawWorldLiteral(GameScene(*a), a->render->animations, lit);
        SceneFrame sf;
        b->render->scene.Build(GameScene(*b), b->render->animations, sf, WorldScene::Cull::None);
        ExpectSameQuads(lit.quads, Expand(sf), what);
    };
    frame("first");
    frame("second");
    // Taken after two frames, so the first build is included.
    const uint64_t built = b->render->scene.buildCount();
    frame("unchanged");
    // A third identical frame must not build any block again.
    EXPECT_EQ(b->render->scene.buildCount(), built) << "nothing changed, nothing rebuilt";

    // A light moving: only colours are refreshed.
    for (TForm1* f : {a.get(), b.get()}) SpreadLight(f->game.world.grid, 1, 14, 22, -80, 40, 0, LightTarget::Event);
    // Only light changed here. The quads still match, so new colours arrive without a block build.
    frame("after a light");
    EXPECT_EQ(b->render->scene.buildCount(), built);

    // A cell written in place and announced: its block is rebuilt.
    for (TForm1* f : {a.get(), b.get()}) {
        // Both forms get the same edits, so their quads stay comparable.
        f->game.world.grid.at(1, 13, 21).ap = CubeOf(Tile(9, 1));
        f->game.world.grid.at(2, 12, 20).ap = FlatOf(ShapeCrossed, Tile(5, 5));
        // `touch` marks the written cells, and the next frame must rebuild at least one block.
        f->game.world.grid.touch(1, 13, 21);
        f->game.world.grid.touch(2, 12, 20);
    }
    frame("after a change");
    EXPECT_GT(b->render->scene.buildCount(), built);

    // A new map of the same size replaces everything.
    for (TForm1* f : {a.get(), b.get()}) {
        WorldGrid fresh;
        fresh.resize(3, 48, 48, true);
        fresh.at(0, 14, 20).ap = CubeOf(Tile(2, 2));
        // Swapping in a grid of the same size, with events and cell data cleared, must leave no
        // stale block behind.
        f->game.world.grid.swap(fresh);
        f->game.world.events.clear();
        f->game.world.cells.clear();
    }
    frame("after a new map");
}

// A 500×500 floor crossed by a moving eye must never keep 500 or more cached blocks.
TEST(Scene, WalkingAcrossALargeMapKeepsABoundedCache) {
    rwtest::TempDir dir;
    auto f = rwtest::MakeForm(dir, 2, 500, 500, false);
    // A floor of one cube tile fills the grid. The other cells stay empty.
    rwtest::Floor(f->game.world.grid, CubeOf(Tile(1, 1)));
    SceneFrame sf;
    size_t most = 0;
    for (int i = 0; i < 2000; ++i) {
        // x runs 8 units per frame over 0..7992 and repeats once; z climbs 16 units every fourth
        // frame (whole-number i/4), up to 7984.
        const double x = 16.0 * (i % 1000) / 2, z = 16.0 * (i / 4);
        Place(*f, x, z, -80, x + 100, z + 60);
        // Called without a culling mode, so it uses the default.
        f->render->scene.Build(GameScene(*f), f->render->animations, sf);
        most = std::max(most, f->render->scene.cachedBlocks());
    }
    EXPECT_LT(most, 500u);
}
