/*
 * Turns one appearance record into textured quads and hands them to an IQuadSink. MakeVerticles
 * sizes the record from side 0's rectangle, wraps and checks its grid cell, then builds quads by
 * shape, taking texture coordinates from SideTexCoords. For cells and events, AnimationStep
 * advances the caller's AnimProgress before each side's coordinates are computed. Cubes ask
 * CubeFaceDrawn whether a matching neighbour hides a face. Sprites pick their side with
 * SpriteViewSide and turn either by the camera rotation step or by TurnAngle toward the eye, and
 * the sky box draws only the panorama faces the context marks as present.
 */
#include "render/Mesh.h"

#include <cmath>
#include <cstdlib>

#include "common/Numbers.h"

namespace rw {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Sheets count as 2048 texels square, so one 16-texel tile spans 16 / 2048 in u or v.
constexpr double kSheet = 2048.0;

QuadVertex V(double x, double y, double z, double u, double v) {
    return QuadVertex{float(x), float(y), float(z), float(u), float(v)};
}

// Sheets above 2 get no texture.
int SheetTexture(uint8_t sheet) { return sheet <= 2 ? int(sheet) : TexNone; }

// The opposite side of each side: north-south, east-west, top-bottom.
constexpr int kOpposite[6] = {SideSouth, SideWest, SideNorth, SideEast, SideBottom, SideTop};

// One corner of a cube side: which end of each axis it lies on and which
// edge of the side's tile it shows.
struct Corner {
    // Each flag is 0 or 1 and indexes the two-entry coordinate arrays of MakeVerticles directly.
    uint8_t east, bottom, south, uRight, vBottom;
};
// The four strip corners of each side (indexed by Side).
constexpr Corner kCubeCorners[6][4] = {
    /* north  */ {{1, 0, 0, 0, 0}, {0, 0, 0, 1, 0}, {1, 1, 0, 0, 1}, {0, 1, 0, 1, 1}},
    /* east   */ {{1, 1, 1, 0, 1}, {1, 1, 0, 1, 1}, {1, 0, 1, 0, 0}, {1, 0, 0, 1, 0}},
    /* south  */ {{0, 0, 1, 0, 0}, {1, 0, 1, 1, 0}, {0, 1, 1, 0, 1}, {1, 1, 1, 1, 1}},
    /* west   */ {{0, 1, 0, 0, 1}, {0, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {0, 0, 1, 1, 0}},
    /* top    */ {{0, 0, 1, 0, 1}, {1, 0, 1, 1, 1}, {0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}},
    /* bottom */ {{0, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {0, 1, 0, 0, 0}, {1, 1, 0, 1, 0}},
};

}  // namespace

// |left - right - 1| is the inclusive tile count when right >= left: left 2, right 3 gives 2
// tiles, so W = 16.
double HalfWidth(const Appearance& ap) {
    const TileRect& r = ap.sides[0];
    return std::abs(int(r.left) - int(r.right) - 1) / 2.0 * 16.0;
}

// Top 0, bottom 1 gives 2 tiles, so H = 32.
double Height(const Appearance& ap) {
    const TileRect& r = ap.sides[0];
    return std::abs(int(r.top) - int(r.bottom) - 1) * 16.0;
}

// F shifts u along the sheet. Characters move one full width (2W) right on frame 1 and left on
// frame 3, and other frames are unshifted; other shapes move 2W per frame, so W = 8 at frame 2
// gives F = 32.
TexRect SideTexCoords(const Appearance& ap, int side, double W, int32_t frame) {
    double F = 0;
    if (ap.shape == ShapeCharacter) {
        switch (frame) {
            case 1: F = 2 * W; break;
            case 3: F = -2 * W; break;
            default: F = 0; break;
        }
    } else {
        F = double(RoundHalfEven(2 * W * frame));
    }
    const TileRect& r = ap.sides[side];
    TexRect t;
    t.uLeft = (F + 16.0 * r.left) / kSheet;
    t.vTop = 16.0 * r.top / kSheet;
    t.uRight = t.uLeft + 16.0 * (int(r.right) - int(r.left) + 1) / kSheet;
    t.vBot = t.vTop + 16.0 * (int(r.bottom) - int(r.top) + 1) / kSheet;
    return t;
}

// The timer counts down by step. When it would reach 0 or below, 1000 is added and the frame
// advances: timer 30 with step 50 becomes 980, next frame. A character at masterTik 20 and speed 3
// steps 20 * 8 = 160; other shapes step (3 * 1250 + 1250) / 1000 * 20 = 100.
void AnimationStep(const Appearance& ap, AnimProgress& p, int masterTik) {
    if (ap.jumping) {
        p.frame = 0;
        // Jumping holds frame 0 and leaves the timer as it is.
        return;
    }
    if (ap.frameCount > 1 && (ap.shape != ShapeCharacter || ap.moving)) {
        int32_t step = ap.shape == ShapeCharacter
                           ? Round32(double(masterTik) * (2.0 * ap.speed + 2.0))
                           : Round32((ap.speed * 1250.0 + 1250.0) / 1000.0 * masterTik);
        if (WrapSub(p.timer, step) > 0) {
            p.timer = WrapSub(p.timer, step);
            return;
        }
        p.timer = WrapAdd(WrapSub(p.timer, step), 1000);
        p.frame = WrapAdd(p.frame, 1);
        // A frame beyond the count (a damaged file) also starts over.
        if (p.frame >= ap.frameCount || p.frame < 0) p.frame = 0;
        return;
    }
    // Single-frame records and standing characters go back to frame 0 with the timer untouched.
    p.frame = 0;
}

bool StepChangesRecord(const Appearance& ap, const AnimProgress& p) {
    if (ap.jumping) return p.frame != 0;
    // The animating branch always changes at least the timer.
    if (ap.frameCount > 1 && (ap.shape != ShapeCharacter || ap.moving)) return true;
    return p.frame != 0;
}

// Faces beyond the lowest or highest level are drawn even when their rectangle sits at (0, 0),
// because the level test comes first.
bool CubeFaceDrawn(const WorldGrid& g, const Appearance& ap, int z, int x, int y, int side) {
    int nz = z, nx = x, ny = y;
    switch (side) {
        // North is y - 1, south y + 1, top z + 1.
        case SideNorth: ny = y - 1; break;
        case SideEast: nx = x + 1; break;
        case SideSouth: ny = y + 1; break;
        case SideWest: nx = x - 1; break;
        case SideTop: nz = z + 1; break;
        case SideBottom: nz = z - 1; break;
        default: return true;
    }
    if (nz < 0 || nz >= g.zCount()) return true;
    const TileRect& own = ap.sides[side];
    if (own.left == 0 && own.top == 0) return false;
    if (!g.wrap(nz, nx, ny)) return true;  // outside a grid that does not repeat
    const Appearance& n = g.at(nz, nx, ny).ap;
    if (n.shape == ShapeCube && n.sheet == ap.sheet && n.sides[kOpposite[side]] == own) return false;
    return true;
}

// Odd facings add a half turn: facing 1 with viewDir 0 gives 3. Walk-around sprites in the editor
// skip that at even viewDir.
int SpriteViewSide(int shape, int facing, int viewDir, bool editorMode) {
    if (shape == ShapeWalkAround && editorMode && viewDir % 2 == 0) return (facing + viewDir) % 4;
    if (facing % 2 == 1) return (facing + viewDir + 2) % 4;
    return (facing + viewDir) % 4;
}

// The result lies in (0, 360], with 0 only when the sprite sits at the eye: dx = 1, dz = 1 gives
// acos(1 / sqrt 2) = 45 plus 90, so 135.
double TurnAngle(double X, double Y, double ex, double ez) {
    double dx = X - ex, dz = Y - ez;
    if (dx != 0 && dz != 0) {
        double r = std::sqrt(dx * dx + dz * dz);
        // The base angle is measured so that the quadrants meet the axis cases
        // (90 east, 180 south, 270 west, 360 north) without a jump: the quad
        // then lies square to the line of sight everywhere.
        bool same = (dx > 0) == (dz > 0);
        double base = (same ? std::acos(std::fabs(dx) / r) : std::acos(std::fabs(dz) / r)) * 180.0 / kPi;
        if (dx > 0 && dz > 0) return base + 90;
        if (dx < 0 && dz > 0) return base + 180;
        if (dx < 0 && dz < 0) return base + 270;
        return base;  // dx > 0, dz < 0
    }
    if (dz == 0 && dx != 0) return dx > 0 ? 90 : 270;
    if (dx == 0 && dz != 0) return dz > 0 ? 180 : 360;
    return 0;
}

void MakeVerticles(const Appearance& rec, AnimProgress* progress, int kind, double height, double X, double Y,
                   const MeshContext& ctx, IQuadSink& sink) {
    double W = HalfWidth(rec);
    double H = Height(rec);
    const WorldGrid* g = ctx.grid;
    // Rounding half to even: X = 24 gives 1.5, so cell 2, and X = 40 gives 2.5, so cell 2.
    int cx = int(RoundHalfEven(X / 16.0));
    int cy = int(RoundHalfEven(Y / 16.0));
    int cz = int(RoundHalfEven(std::fabs(height) / 16.0));
    // The wrap result is not checked; the inside test below decides.
    if (g && g->repeating() && cz >= 0 && cz < g->zCount() && g->xCount() > 0 && g->yCount() > 0) g->wrap(cz, cx, cy);
    // The sky box is drawn anywhere; every other shape needs a grid and a cell inside it.
    if (rec.shape != ShapeSkyBox && (!g || !g->inside(cz, cx, cy))) return;

    AnimProgress* const steps = kind == KindCell || kind == KindEvent ? progress : nullptr;
    // The step runs once per side computed, so a cube with five drawn faces advances five times in
    // one call.
    auto tex = [&](int side) {
        if (steps) AnimationStep(rec, *steps, ctx.masterTik);
        return SideTexCoords(rec, side, W, steps ? steps->frame : rec.currentFrame);
    };
    // Render y points down, so the base sits at -height and the top H above it.
    const double NZ = -height;
    const double yT = NZ - H, yB = NZ;
    const int texture = SheetTexture(rec.sheet);
    Quad q;
    q.texture = texture;

    switch (rec.shape) {
        case ShapeCube: {
            // The cube spans 2W in x around X and runs in z from Y - 2W to Y.
            const double xs[2] = {X - W, X + W}, ys[2] = {yT, yB}, zs[2] = {Y - 2 * W, Y};
            static constexpr int kOrder[6] = {SideSouth, SideEast, SideNorth, SideWest, SideBottom, SideTop};
            for (int side : kOrder) {
                // Only map cells hide faces; events and other kinds draw all six.
                if (kind == KindCell && !CubeFaceDrawn(*g, rec, cz, cx, cy, side)) continue;
                const TexRect t = tex(side);
                const double us[2] = {t.uLeft, t.uRight}, vs[2] = {t.vTop, t.vBot};
                q.side = side;
                for (size_t i = 0; i < 4; ++i) {
                    const Corner& c = kCubeCorners[side][i];
                    q.v[i] = V(xs[c.east], ys[c.bottom], zs[c.south], us[c.uRight], vs[c.vBottom]);
                }
                sink.AddQuad(q);
            }
            return;
        }
        case ShapeRectNS: {
            TexRect t = tex(0);
            q.side = 0;
            // The quad lies in the plane x = X and is centred at z = Y - 8.
            q.v = {V(X, yB, Y - W - 8, t.uLeft, t.vBot), V(X, yB, Y + W - 8, t.uRight, t.vBot),
                   V(X, yT, Y - W - 8, t.uLeft, t.vTop), V(X, yT, Y + W - 8, t.uRight, t.vTop)};
            sink.AddQuad(q);
            return;
        }
        case ShapeRectEW: {
            TexRect t = tex(0);
            q.side = 0;
            const double z = Y - 8;
            q.v = {V(X - W, yT, z, t.uLeft, t.vTop), V(X + W, yT, z, t.uRight, t.vTop),
                   V(X - W, yB, z, t.uLeft, t.vBot), V(X + W, yB, z, t.uRight, t.vBot)};
            sink.AddQuad(q);
            return;
        }
        case ShapeCrossed: {
            // Negating W swaps which end gets the tile's left edge on both planes, mirroring the
            // texture.
            if (ctx.rotStep == 0 || ctx.rotStep == 1) W = -W;
            TexRect t = tex(0);
            q.side = 0;
            q.v = {V(X, yB, Y - W - 8, t.uLeft, t.vBot), V(X, yB, Y + W - 8, t.uRight, t.vBot),
                   V(X, yT, Y - W - 8, t.uLeft, t.vTop), V(X, yT, Y + W - 8, t.uRight, t.vTop)};
            sink.AddQuad(q);
            const double z = Y - 8;
            q.v = {V(X - W, yT, z, t.uLeft, t.vTop), V(X + W, yT, z, t.uRight, t.vTop),
                   V(X - W, yB, z, t.uLeft, t.vBot), V(X + W, yB, z, t.uRight, t.vBot)};
            sink.AddQuad(q);
            return;
        }
        case ShapeCameraRect:
        case ShapeWalkAround:
        case ShapeCharacter: {
            int side = rec.shape == ShapeCameraRect
                           ? 0
                           : SpriteViewSide(rec.shape, rec.facing(), ctx.viewDir, ctx.editorMode);
            TexRect t = tex(side);
            q.side = side;
            // A camera-facing quad snaps to one of the two axis planes by rotStep, and the sign of
            // w picks its mirroring; otherwise the quad turns toward the eye.
            if (rec.faceCamera) {
                int r = ctx.rotStep;
                if (r == 0 || r == 2) {
                    double w = r == 0 ? W : -W;
                    const double z = Y - 8;
                    q.v = {V(X - w, yT, z, t.uLeft, t.vTop), V(X + w, yT, z, t.uRight, t.vTop),
                           V(X - w, yB, z, t.uLeft, t.vBot), V(X + w, yB, z, t.uRight, t.vBot)};
                } else {
                    double w = r == 1 ? -W : W;
                    q.v = {V(X, yB, Y - w - 8, t.uLeft, t.vBot), V(X, yB, Y + w - 8, t.uRight, t.vBot),
                           V(X, yT, Y - w - 8, t.uLeft, t.vTop), V(X, yT, Y + w - 8, t.uRight, t.vTop)};
                }
            } else {
                // At 90 degrees, c = 0 and s = 1, so the quad runs along z.
                double m = TurnAngle(X, Y, ctx.eyeX, ctx.eyeZ) * kPi / 180.0;
                double c = std::cos(m), s = std::sin(m);
                const double zc = Y - 8;
                q.v = {V(X - W * c, yT, zc - W * s, t.uLeft, t.vTop), V(X + W * c, yT, zc + W * s, t.uRight, t.vTop),
                       V(X - W * c, yB, zc - W * s, t.uLeft, t.vBot), V(X + W * c, yB, zc + W * s, t.uRight, t.vBot)};
            }
            sink.AddQuad(q);
            return;
        }
        case ShapeSkyBox: {
            // A cube of half-size 128 around (X, -height, Y).
            const double S = 128;
            const double xL = X - S, xR = X + S, zN = Y - S, zS = Y + S, sT = NZ - S, sB = NZ + S;
            struct Face { int n; QuadVertex a, b, c, d; };
            const Face faces[6] = {
                {5, V(xR, sT, zN, 0, 0), V(xL, sT, zN, 1, 0), V(xR, sB, zN, 0, 1), V(xL, sB, zN, 1, 1)},
                {3, V(xR, sT, zS, 0, 0), V(xL, sT, zS, 1, 0), V(xR, sB, zS, 0, 1), V(xL, sB, zS, 1, 1)},
                {4, V(xR, sT, zS, 0, 0), V(xR, sT, zN, 1, 0), V(xR, sB, zS, 0, 1), V(xR, sB, zN, 1, 1)},
                {6, V(xL, sT, zS, 0, 0), V(xL, sT, zN, 1, 0), V(xL, sB, zS, 0, 1), V(xL, sB, zN, 1, 1)},
                {1, V(xL, sB, zN, 0, 0), V(xR, sB, zN, 1, 0), V(xL, sB, zS, 0, 1), V(xR, sB, zS, 1, 1)},
                {2, V(xL, sT, zN, 0, 0), V(xR, sT, zN, 1, 0), V(xL, sT, zS, 0, 1), V(xR, sT, zS, 1, 1)},
            };
            for (const Face& f : faces) {
                // Panorama n uses slot n - 1; when a panorama is missing, that face is skipped.
                if (!ctx.panorama[size_t(f.n - 1)]) continue;
                Quad sq;
                sq.texture = TexPanoramaBase + f.n;
                sq.side = f.n;
                sq.v = {f.a, f.b, f.c, f.d};
                sink.AddQuad(sq);
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace rw
