// Geometry of every shape, texture coordinates, animation frames and the
// hidden-face rule of grid cubes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "render/RenderFixtures.h"

using namespace rw;
using rwtest::CubeOf;
using rwtest::FlatOf;
using rwtest::QuadList;
using rwtest::Tile;

namespace {

// Builds the context every test here draws with. It holds a pointer to `g`, so the grid must
// outlive the returned context.
MeshContext Ctx(const WorldGrid& g) {
    MeshContext c;
    c.grid = &g;
    // The fixed tick of 20 is the one `CubeAdvancesOncePerDrawnFace` measures. There each drawn
    // face lowers the progress timer by 100 at speed 3.
    c.masterTik = 20;
    return c;
}

// Starts inverted (min at 1e9, max at -1e9) so the first vertex sets both ends. An empty quad list
// leaves it inverted.
struct Box {
    float x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9, z0 = 1e9, z1 = -1e9;
};
// Takes the bounding box over all four corners of every quad, so a test can check where a whole
// shape lies without naming each vertex.
Box Extent(const std::vector<Quad>& qs) {
    Box b;
    for (auto& q : qs)
        for (auto& v : q.v) {
            b.x0 = std::min(b.x0, v.x); b.x1 = std::max(b.x1, v.x);
            b.y0 = std::min(b.y0, v.y); b.y1 = std::max(b.y1, v.y);
            b.z0 = std::min(b.z0, v.z); b.z1 = std::max(b.z1, v.z);
        }
    return b;
}

// Collects each quad's `side` in the order the quads were emitted, so tests compare both which
// faces were drawn and their order.
std::vector<int> Sides(const std::vector<Quad>& qs) {
    std::vector<int> s;
    for (auto& q : qs) s.push_back(q.side);
    return s;
}

// Narrows the double texture coordinates to float the same way the expected arrays need, so
// `EXPECT_EQ` can compare whole vertex arrays exactly.
QuadVertex V(float x, float y, float z, double u, double v) { return QuadVertex{x, y, z, float(u), float(v)}; }

}  // namespace

// Worked case: the cell at z=2, x=3, y=4 is passed as 32, 48, 64 (16 units per cell). The expected
// box is x 48±8 = 40..56, z 64-16..64 = 48..64, and height -32..-48, since up is negative y.
TEST(Mesh, OneTileCubeSpansExactlyItsCellWithFacesInOrder) {
    WorldGrid g;
    // `resize` takes (levels, x count, y count); `g.at` uses the same (z, x, y) order.
    g.resize(3, 5, 6, true);
    Appearance a = CubeOf(Tile(1, 2));
    a.sides[SideSouth] = Tile(4, 5);
    g.at(2, 3, 4).ap = a;
    QuadList out;
    MakeVerticles(g.at(2, 3, 4).ap, KindCell, 32, 48, 64, Ctx(g), out);
    // Faces come out south, east, north, west, bottom, top. Nothing hides any of them, because
    // every neighbour of this lone cube is empty.
    ASSERT_EQ(Sides(out.quads), (std::vector<int>{SideSouth, SideEast, SideNorth, SideWest, SideBottom, SideTop}));
    Box b = Extent(out.quads);
    EXPECT_FLOAT_EQ(b.x0, 40); EXPECT_FLOAT_EQ(b.x1, 56);
    EXPECT_FLOAT_EQ(b.z0, 48); EXPECT_FLOAT_EQ(b.z1, 64);
    EXPECT_FLOAT_EQ(b.y0, -48); EXPECT_FLOAT_EQ(b.y1, -32);
    // The south face: tile (4, 5), the strip order of the table.
    const double uL = 64 / 2048.0, uR = 80 / 2048.0, vT = 80 / 2048.0, vB = 96 / 2048.0;
    // Tile (4, 5) maps to u 64..80 and v 80..96 in 1/2048 units, so column c starts at 16c and row
    // r at 16r. Here the upper corners (y = -48) take the top v and the lower corners the bottom
    // v.
    const std::array<QuadVertex, 4> south = {V(40, -48, 64, uL, vT), V(56, -48, 64, uR, vT), V(40, -32, 64, uL, vB),
                                             V(56, -32, 64, uR, vB)};
    EXPECT_EQ(out.quads[0].v, south);
    // The top face uses its own picture with v running from the south edge.
    const double tL = 16 / 2048.0, tR = 32 / 2048.0, tT = 32 / 2048.0, tB = 48 / 2048.0;
    // Tile (1, 2) gives u 16..32 and v 32..48. The south corners (z = 64) take the larger v, 48.
    const std::array<QuadVertex, 4> top = {V(40, -48, 64, tL, tB), V(56, -48, 64, tR, tB), V(40, -48, 48, tL, tT),
                                           V(56, -48, 48, tR, tT)};
    EXPECT_EQ(out.quads[5].v, top);
}

// A 2×2-tile picture on one side makes the whole cube 32 units on every axis, not just that face.
TEST(Mesh, TwoByTwoNorthPictureMakesA32UnitCube) {
    WorldGrid g;
    g.resize(1, 1, 1, true);
    Appearance a = CubeOf(Tile(1, 1));
    a.sides[SideNorth] = Tile(2, 2, 2, 2);
    QuadList out;
    MakeVerticles(a, KindOther, 0, 0, 0, Ctx(g), out);
    Box b = Extent(out.quads);
    EXPECT_FLOAT_EQ(b.x1 - b.x0, 32);
    EXPECT_FLOAT_EQ(b.z1 - b.z0, 32);
    EXPECT_FLOAT_EQ(b.y1 - b.y0, 32);
    // With y passed as 0, z ends at 0, so the extra 16 units grow northward (toward smaller z).
    EXPECT_FLOAT_EQ(b.z1, 0);  // the south face stays on the cell's south edge
}

// Flat shapes are a single rectangle, checked vertex by vertex at x = 32, y = 32, level 0.
TEST(Mesh, FlatShapesAndTheMirroredCross) {
    WorldGrid g;
    g.resize(1, 4, 4, true);
    MeshContext ctx = Ctx(g);
    const double uL = 16 / 2048.0, uR = 32 / 2048.0, vT = 16 / 2048.0, vB = 32 / 2048.0;
    QuadList ns, ew;
    Appearance a = FlatOf(ShapeRectNS, Tile(1, 1));
    MakeVerticles(a, KindOther, 0, 32, 32, ctx, ns);
    ASSERT_EQ(ns.quads.size(), 1u);
    // NS rectangle: a plane at x = X spanning z from Y-16 to Y (16..32). Its lower corners (y = 0)
    // take the bottom v.
    EXPECT_EQ(ns.quads[0].v, (std::array<QuadVertex, 4>{V(32, 0, 16, uL, vB), V(32, 0, 32, uR, vB),
                                                        V(32, -16, 16, uL, vT), V(32, -16, 32, uR, vT)}));
    a.shape = ShapeRectEW;
    MakeVerticles(a, KindOther, 0, 32, 32, ctx, ew);
    // EW rectangle: a plane at z = Y-8 = 24 spanning x from X-8 to X+8 (24..40), listed top row
    // first.
    EXPECT_EQ(ew.quads[0].v, (std::array<QuadVertex, 4>{V(24, -16, 24, uL, vT), V(40, -16, 24, uR, vT),
                                                        V(24, 0, 24, uL, vB), V(40, 0, 24, uR, vB)}));
    // Crossed: the two rectangles in that order; rotation steps 0 and 1 mirror both.
    a.shape = ShapeCrossed;
    // At steps 2 and 3 the crossed shape is exactly the NS quad followed by the EW quad built
    // above.
    for (int r : {2, 3}) {
        ctx.rotStep = r;
        QuadList x;
        MakeVerticles(a, KindOther, 0, 32, 32, ctx, x);
        ASSERT_EQ(x.quads.size(), 2u);
        EXPECT_EQ(x.quads[0].v, ns.quads[0].v);
        EXPECT_EQ(x.quads[1].v, ew.quads[0].v);
    }
    // At steps 0 and 1 the corner positions swap ends while u stays, so the first vertex sits at z
    // = 32 and x = 40 but still carries uL.
    for (int r : {0, 1}) {
        ctx.rotStep = r;
        QuadList x;
        MakeVerticles(a, KindOther, 0, 32, 32, ctx, x);
        EXPECT_FLOAT_EQ(x.quads[0].v[0].z, 32);  // Y + W - 8: the picture runs the other way
        EXPECT_FLOAT_EQ(x.quads[1].v[0].x, 40);
        EXPECT_FLOAT_EQ(x.quads[1].v[0].u, float(uL));
    }
}

// A camera-facing sprite is a single quad whose orientation depends only on the rotation step.
TEST(Mesh, CameraSquareSpritesForEachRotationStep) {
    WorldGrid g;
    g.resize(1, 4, 4, true);
    MeshContext ctx = Ctx(g);
    Appearance a = FlatOf(ShapeCameraRect, Tile(1, 1));
    a.faceCamera = 1;
    // Only the first two vertices are checked, which fix the quad's plane and which way its
    // picture runs.
    struct Case { int r; float x0, z0, x1, z1; };  // first and second vertex
    // Steps 0 and 2 give the EW plane at z = 24, left-to-right and reversed. Steps 1 and 3 give
    // the plane at x = 32, running z 32→16 and 16→32.
    for (Case c : {Case{0, 24, 24, 40, 24}, Case{2, 40, 24, 24, 24}, Case{1, 32, 32, 32, 16}, Case{3, 32, 16, 32, 32}}) {
        ctx.rotStep = c.r;
        QuadList q;
        MakeVerticles(a, KindOther, 0, 32, 32, ctx, q);
        ASSERT_EQ(q.quads.size(), 1u);
        EXPECT_FLOAT_EQ(q.quads[0].v[0].x, c.x0) << "r=" << c.r;
        EXPECT_FLOAT_EQ(q.quads[0].v[0].z, c.z0) << "r=" << c.r;
        EXPECT_FLOAT_EQ(q.quads[0].v[1].x, c.x1) << "r=" << c.r;
        EXPECT_FLOAT_EQ(q.quads[0].v[1].z, c.z1) << "r=" << c.r;
    }
}

// Character frames move u around the 2-tile-wide base column.
TEST(Mesh, FrameOffsetsOfCharactersAndBlocks) {
    Appearance ch = FlatOf(ShapeCharacter, Tile(2, 0, 2, 2));  // W = 16
    const double base = 16 * 2 / 2048.0;
    // Frames 0, 2 and 7 give the base u; frame 1 adds 32 units and frame 3 subtracts 32. Each
    // offset is divided by 2048 like the tile position.
    for (auto [frame, offset] : {std::pair{0, 0}, {1, 32}, {2, 0}, {3, -32}, {7, 0}}) {
        EXPECT_DOUBLE_EQ(SideTexCoords(ch, 0, 16, frame).uLeft, base + offset / 2048.0) << "frame " << frame;
    }
    Appearance block = CubeOf(Tile(1, 3));
    // For a block, frame 3 shifts u by three tile widths: 16 + 3·16 = 64 units. The width stays
    // 16.
    block.currentFrame = 3;
    TexRect t = SideTexCoords(block, 0, 8);
    EXPECT_DOUBLE_EQ(t.uLeft, (16 + 48) / 2048.0);
    EXPECT_DOUBLE_EQ(t.uRight - t.uLeft, 16 / 2048.0);
}

// Each case builds a 1×3×1 row and draws the middle cube at x = 1, so only its west (x = 0) and
// east (x = 2) neighbours are real cells.
TEST(Mesh, HiddenFaceRules) {
    const Appearance same = CubeOf(Tile(1, 1));
    struct Case {
        const char* what;
        bool repeat;
        std::function<void(WorldGrid&)> setup;
        std::vector<int> drawn;  // faces of the cube at (0, 1, 0)
    };
    // `S` is unused by the cases below. `ALL` is the full six-face order.
    const std::vector<int> S = {SideSouth}, ALL = {SideSouth, SideEast, SideNorth, SideWest, SideBottom, SideTop};
    // Expectations follow the rule shown by these cases: a face is hidden only when the neighbour
    // is a cube on the same sheet whose facing side shows the same tile.
    std::vector<Case> cases = {
        {"row of identical cubes", false,
         [&](WorldGrid& g) { for (int x = 0; x < 3; ++x) g.at(0, x, 0).ap = same; },
         {SideSouth, SideNorth, SideBottom, SideTop}},
        {"different picture beside", false,
         [&](WorldGrid& g) {
             for (int x = 0; x < 3; ++x) g.at(0, x, 0).ap = same;
             // Changing the west side of the x = 2 cube uncovers the middle cube's east face; its
             // other faces stay as in the first case.
             g.at(0, 2, 0).ap.sides[SideWest] = Tile(2, 1);
         },
         {SideSouth, SideEast, SideNorth, SideBottom, SideTop}},
        {"other sheet beside", false,
         [&](WorldGrid& g) {
             for (int x = 0; x < 3; ++x) g.at(0, x, 0).ap = same;
             // A different sheet on the x = 0 neighbour uncovers the west face even though the
             // tiles match.
             g.at(0, 0, 0).ap.sheet = 1;
         },
         {SideSouth, SideNorth, SideWest, SideBottom, SideTop}},
        {"a rectangle beside is no cover", false,
         [&](WorldGrid& g) {
             for (int x = 0; x < 3; ++x) g.at(0, x, 0).ap = same;
             // A non-cube neighbour never covers, so the east face is drawn.
             g.at(0, 2, 0).ap.shape = ShapeRectNS;
         },
         {SideSouth, SideEast, SideNorth, SideBottom, SideTop}},
        {"tile 0,0 means no picture, except at the top and bottom level", false,
         [&](WorldGrid& g) {
             // In a one-level grid, level 0 is both the top and bottom level. That is why only the
             // bottom and top faces survive a tile of (0, 0).
             Appearance a = CubeOf(Tile(0, 0));
             g.at(0, 1, 0).ap = a;
         },
         {SideBottom, SideTop}},
        {"repeating map: the neighbours wrap", true,
         [&](WorldGrid& g) { for (int x = 0; x < 3; ++x) g.at(0, x, 0).ap = same; },
         {SideBottom, SideTop}},
    };
    // Each case gets a fresh grid, so setup from one case never leaks into the next.
    for (auto& c : cases) {
        WorldGrid g;
        g.resize(1, 3, 1, true);
        // With wrapping on a grid one cell deep in y, the middle cube is its own south and north
        // neighbour. It therefore hides those faces too, leaving bottom and top.
        g.setRepeating(c.repeat);
        c.setup(g);
        QuadList out;
        // KindCell is what enables the neighbour checks. The position 16 (x = 1) must match the
        // cell whose appearance is passed.
        MakeVerticles(g.at(0, 1, 0).ap, KindCell, 0, 16, 0, Ctx(g), out);
        EXPECT_EQ(Sides(out.quads), c.drawn) << c.what;
    }
    // A cube under a cube with the matching bottom hides its top; the lower
    // cube's bottom at level 0 is drawn although nothing can see it.
    WorldGrid g;
    // Two levels, one cell each: the level-0 cube's top touches the level-1 cube's bottom.
    g.resize(2, 1, 1, true);
    g.at(0, 0, 0).ap = same;
    g.at(1, 0, 0).ap = same;
    QuadList out;
    MakeVerticles(g.at(0, 0, 0).ap, KindCell, 0, 0, 0, Ctx(g), out);
    // Only the top face is dropped; the bottom at level 0 stays in the list.
    EXPECT_EQ(Sides(out.quads), (std::vector<int>{SideSouth, SideEast, SideNorth, SideWest, SideBottom}));
    // Events never hide faces.
    QuadList ev;
    // The same appearance drawn as KindEvent ignores its neighbours and yields all six faces.
    MakeVerticles(g.at(0, 0, 0).ap, KindEvent, 0, 0, 0, Ctx(g), ev);
    EXPECT_EQ(ev.quads.size(), 6u);
}

// Checks every facing f and view direction d from 0 to 3 against the written formula, in play and
// editor modes.
TEST(Mesh, ViewSideOfWalkAroundAndCharacterSprites) {
    // side = (f + d + 2) mod 4 for odd f, (f + d) mod 4 for even f.
    for (int f = 0; f < 4; ++f)
        for (int d = 0; d < 4; ++d) {
            int want = f % 2 ? (f + d + 2) % 4 : (f + d) % 4;
            EXPECT_EQ(SpriteViewSide(ShapeCharacter, f, d, false), want);
            EXPECT_EQ(SpriteViewSide(ShapeCharacter, f, d, true), want);
            EXPECT_EQ(SpriteViewSide(ShapeWalkAround, f, d, false), want);
        }
    // In the editor a walk-around sprite seen along an even direction ignores the odd rule.
    EXPECT_EQ(SpriteViewSide(ShapeWalkAround, 1, 0, true), 1);
    // Worked cases: f=1, d=0 gives 1 = (1+0) mod 4 rather than 3; f=3, d=2 gives (3+2) mod 4 = 1.
    // Both use the even-f rule.
    EXPECT_EQ(SpriteViewSide(ShapeWalkAround, 3, 2, true), 1);
    // f=1, d=1: (1+1+2) mod 4 = 0.
    EXPECT_EQ(SpriteViewSide(ShapeWalkAround, 1, 1, true), 0);  // odd d: the usual rule
}

// TurnAngle's third and fourth arguments are zero in the axis cases, so dx and dz alone decide the
// result.
TEST(Mesh, TurnAngleSpecialCasesAndSquareToTheLineOfSight) {
    EXPECT_DOUBLE_EQ(TurnAngle(10, 0, 0, 0), 90);
    EXPECT_DOUBLE_EQ(TurnAngle(0, 10, 0, 0), 180);
    EXPECT_DOUBLE_EQ(TurnAngle(-10, 0, 0, 0), 270);
    // The negative-z axis returns 360, not 0.
    EXPECT_DOUBLE_EQ(TurnAngle(0, -10, 0, 0), 360);
    // Identical points have no direction, and the test expects 0.
    EXPECT_DOUBLE_EQ(TurnAngle(5, 5, 5, 5), 0);
    // Everywhere else the quad lies square to the line from the eye, and the
    // angle meets the axis cases without a jump.
    for (auto [dx, dz] : {std::pair{3.0, 7.0}, {-3.0, 7.0}, {-3.0, -7.0}, {3.0, -7.0}, {20.0, 0.01}, {0.01, 20.0}}) {
        // Converts the returned degrees to radians. The dot product with (dx, dz) must vanish,
        // meaning the quad's width axis is perpendicular to the line of sight.
        const double m = TurnAngle(dx, dz, 0, 0) * M_PI / 180;
        EXPECT_NEAR(std::cos(m) * dx + std::sin(m) * dz, 0, 1e-9) << dx << "," << dz;
    }
    // Points just off each axis must land within 0.01° of that axis's special value, including 360
    // for −z.
    EXPECT_NEAR(TurnAngle(20, 0.001, 0, 0), 90, 0.01);
    EXPECT_NEAR(TurnAngle(0.001, 20, 0, 0), 180, 0.01);
    EXPECT_NEAR(TurnAngle(-0.001, -20, 0, 0), 360, 0.01);
}

// Counts calls to `AnimationStep` until frame 0 is left. Each call is one tick of `tik` ms.
TEST(Mesh, AnimationStepTiming) {
    struct Case { int shape, speed, tik, stepsPerFrame; };
    // Normal (3): a frame every 200 ms; slowest (0): every 800 ms; a walking
    // character at speed 4: every 100 ms.
    for (Case c : {Case{ShapeCube, 3, 20, 10}, Case{ShapeCube, 0, 20, 40}, Case{ShapeCharacter, 4, 20, 5}}) {
        // Every case starts from a 4-frame moving appearance with a timer of 1000. Only shape and
        // speed change between cases.
        Appearance a = CubeOf(Tile(1, 1));
        a.shape = uint8_t(c.shape);
        a.speed = c.speed;
        a.frameCount = 4;
        a.animTimer = 1000;
        a.moving = 1;
        AnimProgress p = StoredProgress(a);
        int steps = 0;
        // The 1000-step cap stops the loop if the frame never advances, so a broken step fails the
        // count instead of hanging.
        while (p.frame == 0 && steps < 1000) { AnimationStep(a, p, c.tik); ++steps; }
        EXPECT_EQ(steps, c.stepsPerFrame);
        // Three more frames' worth of steps pass frames 1, 2 and 3, and the next change wraps to
        // 0.
        for (int i = 0; i < 3 * c.stepsPerFrame; ++i) AnimationStep(a, p, c.tik);
        EXPECT_EQ(p.frame, 0) << "wraps after the last frame";
    }
    // The remaining cases each give one step of 17 ms that must leave the frame at 0.
    Appearance a = CubeOf(Tile(1, 1));
    a.frameCount = 4;
    a.jumping = 1;
    AnimProgress p{0, 2};
    AnimationStep(a, p, 17);
    EXPECT_EQ(p.frame, 0) << "jumping";
    a = FlatOf(ShapeCharacter, Tile(2, 0, 2, 2));
    a.frameCount = 4;
    p = AnimProgress{0, 1};
    AnimationStep(a, p, 17);
    EXPECT_EQ(p.frame, 0) << "a character standing still";
    a = CubeOf(Tile(1, 1));
    a.frameCount = 4;
    // Frame 10 is past the 4-frame count, so the step resets it to 0.
    p = AnimProgress{10, 9};
    AnimationStep(a, p, 17);
    EXPECT_EQ(p.frame, 0) << "a frame beyond the count starts over";
}

// Passing a progress pointer makes `MakeVerticles` step that progress once for each face it emits.
TEST(Mesh, CubeAdvancesOncePerDrawnFace) {
    WorldGrid g;
    g.resize(1, 2, 1, true);
    Appearance a = CubeOf(Tile(1, 1));
    a.frameCount = 4;
    a.speed = 3;
    a.animTimer = 1000;
    g.at(0, 0, 0).ap = a;
    // The identical cube at x = 1 hides the east face, leaving five faces.
    g.at(0, 1, 0).ap = CubeOf(Tile(1, 1));  // hides the east face
    QuadList out;
    AnimProgress p = StoredProgress(a);
    MakeVerticles(g.at(0, 0, 0).ap, &p, KindCell, 0, 0, 0, Ctx(g), out);
    EXPECT_EQ(out.quads.size(), 5u);
    // Five drawn faces at speed 3 lower the timer by 5 × 100, from 1000 to 500.
    EXPECT_EQ(p.timer, 1000 - 5 * 100);
    // The progress is stepped, not the grid record, so saved data stays unchanged.
    EXPECT_EQ(g.at(0, 0, 0).ap.animTimer, 1000) << "the record keeps where it starts";
    // Other kinds do not step.
    AnimProgress other = StoredProgress(a);
    MakeVerticles(a, &other, KindOther, 0, 0, 0, Ctx(g), out);
    EXPECT_EQ(other.timer, 1000);
}

// The sky box is centred on the passed position (level 10, x 100, y 200) and spans 128 units each
// way.
TEST(Mesh, SkyBoxDrawsTheLoadedPanoramasAroundItsCentre) {
    WorldGrid g;
    Appearance sky;
    sky.shape = ShapeSkyBox;
    MeshContext ctx = Ctx(g);
    // One flag per panorama; a face is emitted only for a loaded panorama.
    ctx.panorama = {true, true, true, true, true, true};
    QuadList out;
    // Worked extent: x = 100±128 = -28..228, z = 200±128 = 72..328, y = -10±128 = -138..118.
    MakeVerticles(sky, KindOther, 10, 100, 200, ctx, out);
    std::vector<int> order;
    for (auto& q : out.quads) order.push_back(q.texture - TexPanoramaBase);
    // Faces come out in this fixed panorama order, not in index order.
    EXPECT_EQ(order, (std::vector<int>{5, 3, 4, 6, 1, 2}));
    Box b = Extent(out.quads);
    EXPECT_FLOAT_EQ(b.x0, -28); EXPECT_FLOAT_EQ(b.x1, 228);
    EXPECT_FLOAT_EQ(b.y0, -138); EXPECT_FLOAT_EQ(b.y1, 118);
    EXPECT_FLOAT_EQ(b.z0, 72); EXPECT_FLOAT_EQ(b.z1, 328);
    // With only flag 1 set, exactly one face is drawn, using panorama texture base + 2.
    ctx.panorama = {false, true, false, false, false, false};
    QuadList two;
    MakeVerticles(sky, KindOther, 10, 100, 200, ctx, two);
    ASSERT_EQ(two.quads.size(), 1u);
    EXPECT_EQ(two.quads[0].texture, TexPanoramaBase + 2);
}

// The grid has levels 0 and 1, so level 2 lies outside it.
TEST(Mesh, RecordOutsideTheGridDrawsNothingAndDoesNotStep) {
    WorldGrid g;
    g.resize(2, 4, 4, true);
    Appearance ev = FlatOf(ShapeCameraRect, Tile(1, 1));
    ev.frameCount = 4;
    ev.animTimer = 1000;
    QuadList out;
    AnimProgress p = StoredProgress(ev);
    // Level is passed as 16·2 = 32, one level past the top. The result is no quads and no step.
    MakeVerticles(ev, &p, KindEvent, 16 * 2, 16, 16, Ctx(g), out);  // level 2 of 0..1
    EXPECT_TRUE(out.quads.empty());
    EXPECT_EQ(p.timer, 1000);
    // The same event at level 16 (level 1) draws its single quad, and the timer moves.
    MakeVerticles(ev, &p, KindEvent, 16 * 1, 16, 16, Ctx(g), out);
    EXPECT_EQ(out.quads.size(), 1u);
    EXPECT_NE(p.timer, 1000);
}
