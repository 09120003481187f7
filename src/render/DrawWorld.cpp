/*
 * Draws one frame of the world straight to a device, one quad at a time, and maps cells to the
 * order that drawing visits them. VisitIndex gives a cell's place in the ForEachVisit order, with
 * ColumnIndex giving its slot inside a row. DrawWorldLiteral first calls anim.Follow on the grid,
 * draws the sky box with depth off, then walks levels from 0 upward and each level's cells in
 * visit order, and ends with the editor cursor. The device material is changed only when a cell's
 * colour differs from the last one sent. LiteralSink forwards every built quad to the device as it
 * comes.
 */
#include "render/DrawWorld.h"

#include <algorithm>
#include <cmath>

#include "render/Render.h"
#include "world/Animation.h"

namespace rw {

namespace {

// Follows ForEachVisit's row order: offsets -30..-1 take slots 0..29, +30..+1 take slots 30..59,
// and 0 takes slot 60; t = 1 gives 59.
int ColumnIndex(int t) {
    if (t < 0) return t + 30;
    if (t > 0) return 30 + (30 - t);
    return 60;
}

}  // namespace

int VisitIndex(int d, int cx, int cy, int x, int y) {
    const int dx = x - cx, dy = y - cy;
    if (dx < -kDrawDistance || dx > kDrawDistance || dy < -kDrawDistance || dy > kDrawDistance) return -1;
    // The square holds corner cells that lie beyond the radius: dx = 22, dy = 21 gives 484 + 441 =
    // 925 > 900, so -1.
    if (dx * dx + dy * dy > kDrawDistance * kDrawDistance) return -1;
    int outer = 0, inner = 0;
    switch (d) {
        // Rows count from the far edge: for d 0, dy = 30 is row 0 and dy = -14 is row 44, while dy
        // = -15 gives 45 and is rejected below.
        case 0: outer = 30 - dy; inner = ColumnIndex(dx); break;
        case 2: outer = dy + 30; inner = ColumnIndex(dx); break;
        case 1: outer = 30 - dx; inner = ColumnIndex(dy); break;
        default: outer = dx + 30; inner = ColumnIndex(dy); break;
    }
    if (outer < 0 || outer >= kVisitRows) return -1;
    return outer * kVisitColumns + inner;
}

std::array<float, 3> MaterialColour(const wmap& c, const std::array<int, 3>& p) {
    auto ch = [](int64_t block, int64_t global, int64_t event) {
        // Block 40, global 50 and event 20 sum to 1.1, which is clamped to 1.0.
        double v = double(block + global + event) / 100.0;
        return float(std::clamp(v, 0.0, 1.0));
    };
    return {ch(c.blockLight.r, p[0], c.eventLight.r), ch(c.blockLight.g, p[1], c.eventLight.g),
            ch(c.blockLight.b, p[2], c.eventLight.b)};
}

namespace {

class LiteralSink : public IQuadSink {
public:
    explicit LiteralSink(ILiteralDevice& d) : dev(d) {}
    void AddQuad(const Quad& q) override { dev.DrawQuad(q); }
    ILiteralDevice& dev;
};

}  // namespace

void DrawWorldLiteral(const SceneInput& in, ViewAnimations& anim, ILiteralDevice& dev) {
    const Camera& cam = *in.camera;
    const WorldGrid& g = *in.grid;
    anim.Follow(g);
    const MeshContext ctx = in.Mesh();
    // Real colours stay within 0..1, so 2 never matches one and the next setMaterial always
    // reaches the device.
    std::array<float, 3> lastApplied{2, 2, 2};  // 2: apply the next one
    Appearance animRecord;
    LiteralSink sink(dev);
    auto global = [&] {
        return std::array<float, 3>{in.lightPercent[0] / 100.0f, in.lightPercent[1] / 100.0f, in.lightPercent[2] / 100.0f};
    };
    // Floor keeps negative positions in the right cell: x = -1 lies in cell -1, not 0.
    const int cx = int(std::floor(cam.C.x / 16.0));
    const int cy = int(std::floor(cam.C.z / 16.0));
    if (in.skyBox) {
        dev.SetDepth(false);
        dev.SetMaterial(global());
        // The device material was set outside setMaterial, so the cache must be forced again.
        lastApplied = {2, 2, 2};
        MakeVerticles(SkyBoxRecord(), KindOther, 32 - cam.C.v, cam.C.x, cam.C.z, ctx, sink);
        dev.SetDepth(true);
    }
    auto setMaterial = [&](const wmap& c) {
        auto col = MaterialColour(c, in.lightPercent);
        if (col == lastApplied) return;
        lastApplied = col;
        dev.SetMaterial(col);
    };
    const int top = g.zCount() - 1;
    for (int z = 0; z <= top; ++z) {
        ForEachVisit(cam.viewDir, cx, cy, [&](int x, int y) {
            // Skips the square's corners, which ForEachVisit still yields.
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > kDrawDistance * kDrawDistance) return;
            int wx = x, wy = y;
            // wrap moves the coordinates into the grid or fails; fx and fy then shift the events
            // by the distance moved, so a repeated copy draws at the visited place.
            if (!g.wrap(z, wx, wy)) return;
            const double fx = 16.0 * (x - wx), fy = 16.0 * (y - wy);
            const wmap& cell = g.at(z, wx, wy);
            setMaterial(cell);
            const uint32_t idx = uint32_t(g.index(z, wx, wy));
            // Empty cells (shape 0) draw no block but still draw their animations and events.
            if (cell.ap.shape != 0) anim.DrawCell(idx, cell.ap, 16.0 * z, 16.0 * x, 16.0 * y, ctx, sink);
            auto an = in.cells->animations.find(idx);
            if (an != in.cells->animations.end() && an->second.number != 0) {
                const AnimationRecord* rec = in.animation(an->second.number);
                // Only animations with drawOrder 1 are drawn in this pass.
                if (rec && rec->drawOrder == 1) {
                    FillAnimationRecord(animRecord, *rec, an->second.currentFrame);
                    MakeVerticles(animRecord, KindCellAnimation, 16.0 * z, 16.0 * x, 16.0 * y, ctx, sink);
                }
            }
            auto el = in.cells->eventLists.find(idx);
            if (el != in.cells->eventLists.end()) {
                for (int32_t n : el->second) {
                    if (!in.validEvent(n)) continue;
                    const NPC& e = (*in.events)[size_t(n)];
                    // Outside the editor an event is drawn only from the list of the cell it
                    // stands on, and only when visible; the editor draws every listed event and
                    // adds a marker.
                    if ((e.z == z && e.x == wx && e.y == wy && e.visible) || in.editorMode)
                        anim.DrawEvent(size_t(n), e.ap, e.pz + e.jumpHeight, e.px + fx, e.py + fy, ctx, sink);
                    if (in.editorMode) MakeVerticles(EventMarkerRecord(), KindEvent, e.pz, e.px + fx, e.py + fy, ctx, sink);
                }
            }
        });
    }
    // The cursor is drawn in plain global light.
    dev.SetMaterial(global());
    lastApplied = {2, 2, 2};
    if (in.cursor) {
        const double h = -cam.T.v - 8 * cam.L.v;
        MakeVerticles(*in.templatePreview, KindOther, h, cam.T.x, cam.T.z, ctx, sink);
        // Only the marker is tinted; the preview keeps the global material.
        if (in.holdingEvent) dev.SetMaterial({1.0f, 0.1f, 0.1f});
        MakeVerticles(EventMarkerRecord(), KindOther, h, cam.T.x, cam.T.z, ctx, sink);
    }
}

}  // namespace rw
