/*
 * Keeps a coarse 160 x 120 picture of the nearest opaque depth for one frame. Reset stores the
 * world-to-clip matrix and fills every cell with infinity. AddQuad draws opaque quads into it,
 * writing a depth just beyond the quad's farthest corner, and only into cells the quad covers
 * completely. BoxHidden and QuadHidden project their corners, take the screen rectangle and
 * nearest view distance, and let RectHidden require every cell under that rectangle to be nearer.
 * Reset must come first each frame, and anything reaching closer than the near distance neither
 * occludes nor counts as hidden.
 */
#include "render/Occlusion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rw {

namespace {
constexpr double kNear = 0.1;
// Empty cells hold infinity, so a strict "nearer than" test against them always fails.
constexpr float kFar = std::numeric_limits<float>::infinity();
}  // namespace

void OcclusionBuffer::Reset(const Mat4& viewProj) {
    m_ = viewProj;
    // Clears the previous frame's occluders; until a quad writes, any_ stays false and every query
    // answers "not hidden".
    depth_.assign(size_t(kW) * kH, kFar);
    any_ = false;
}

OcclusionBuffer::P OcclusionBuffer::Project(double x, double y, double z) const {
    auto c = m_.Apply(x, y, z);
    P p;
    p.w = c[3];
    // Too close or behind the eye: x and y are left unset, and every caller gives up on seeing
    // this.
    if (p.w < kNear) return p;
    // Maps clip x/w from -1..1 onto 0..kW and flips y so that +1 is row 0; for example x/w = 0
    // gives column 80.
    p.x = (c[0] / p.w + 1) * kW / 2;
    p.y = (1 - c[1] / p.w) * kH / 2;
    return p;
}

void OcclusionBuffer::AddQuad(const SceneVertex* v, float ox, float oz) {
    // Strip order 0, 1, 2, 3 is the outline 0, 1, 3, 2.
    static constexpr int kOutline[4] = {0, 1, 3, 2};
    P p[4];
    double far = 0;
    for (int i = 0; i < 4; ++i) {
        const SceneVertex& s = v[kOutline[i]];
        p[i] = Project(s.x + ox, s.y, s.z + oz);
        if (p[i].w < kNear) return;  // reaches behind the eye
        far = std::max(far, p[i].w);
    }
    double area = 0;
    // Shoelace sum: twice the signed screen area, whose sign gives the winding.
    for (int i = 0; i < 4; ++i) area += p[i].x * p[(i + 1) % 4].y - p[(i + 1) % 4].x * p[i].y;
    if (std::fabs(area) < 1.0) return;  // too thin to cover a coarse pixel
    // Multiplying the edge functions by this sign makes them positive inside whichever way the
    // quad winds.
    const double sign = area > 0 ? 1 : -1;
    double minx = p[0].x, maxx = p[0].x, miny = p[0].y, maxy = p[0].y;
    for (const P& q : p) {
        minx = std::min(minx, q.x); maxx = std::max(maxx, q.x);
        miny = std::min(miny, q.y); maxy = std::max(maxy, q.y);
    }
    // Pixel i spans [i, i+1], so it can lie wholly inside only if i >= minx and i + 1 <= maxx;
    // minx 3.2 and maxx 7.9 give pixels 4 to 6.
    const int i0 = std::max(0, int(std::ceil(minx))), i1 = std::min(kW - 1, int(std::floor(maxx)) - 1);
    const int j0 = std::max(0, int(std::ceil(miny))), j1 = std::min(kH - 1, int(std::floor(maxy)) - 1);
    if (i0 > i1 || j0 > j1) return;
    // Edge functions: a point is inside when all four are positive.
    double ea[4], eb[4], ec[4];
    for (int k = 0; k < 4; ++k) {
        const P& a = p[k];
        const P& b = p[(k + 1) % 4];
        ea[k] = sign * (a.y - b.y);
        eb[k] = sign * (b.x - a.x);
        ec[k] = sign * (a.x * b.y - b.x * a.y);
    }
    // Which pixel corners lie inside; a pixel is covered when its four do.
    const int cw = i1 - i0 + 2, ch = j1 - j0 + 2;
    // Scratch grid of (pixels + 1) corners per axis, reused and resized on every call.
    corners_.assign(size_t(cw) * size_t(ch), 0);
    for (int j = 0; j < ch; ++j)
        for (int i = 0; i < cw; ++i) {
            const double x = i0 + i, y = j0 + j;
            bool in = true;
            // Strictly inside all four edges; a corner on an edge does not count, which keeps
            // coverage conservative.
            for (int k = 0; k < 4 && in; ++k) in = ea[k] * x + eb[k] * y + ec[k] > 1e-6;
            corners_[size_t(j) * size_t(cw) + size_t(i)] = in;
        }
    // Stores a depth slightly beyond the farthest corner, so a cell never claims to be nearer than
    // the quad really is; far 10 gives about 10.0011.
    const float d = float(far * (1 + 1e-5) + 1e-3);
    for (int j = 0; j + 1 < ch; ++j)
        for (int i = 0; i + 1 < cw; ++i) {
            const uint8_t* c0 = &corners_[size_t(j) * size_t(cw) + size_t(i)];
            if (!(c0[0] && c0[1] && c0[cw] && c0[cw + 1])) continue;
            float& cell = depth_[size_t(j0 + j) * kW + size_t(i0 + i)];
            // Keeps the nearest occluder when several quads cover the same cell.
            if (d < cell) {
                cell = d;
                any_ = true;
            }
        }
}

bool OcclusionBuffer::RectHidden(double x0, double y0, double x1, double y1, double nearest) const {
    // Pixels the shape may touch; off the picture means not hidden here (the
    // frustum decides that).
    const int i0 = int(std::floor(x0)), i1 = int(std::floor(x1));
    const int j0 = int(std::floor(y0)), j1 = int(std::floor(y1));
    // The range starts at floor(x0), so a partly covered edge pixel is still tested.
    if (i1 < 0 || j1 < 0 || i0 >= kW || j0 >= kH) return false;
    for (int j = std::max(j0, 0); j <= std::min(j1, kH - 1); ++j)
        for (int i = std::max(i0, 0); i <= std::min(i1, kW - 1); ++i)
            if (!(depth_[size_t(j) * kW + size_t(i)] < nearest)) return false;
    return true;
}

bool OcclusionBuffer::BoxHidden(const float* b, float ox, float oz) const {
    // A box whose min x exceeds its max x is taken as empty and never hidden.
    if (!any_ || b[0] > b[3]) return false;
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30, nearest = 1e30;
    for (int k = 0; k < 8; ++k) {
        // Bits 0, 1 and 2 of k pick the min or max of x, y and z, which walks all eight corners;
        // the shift applies to x and z only.
        const P p = Project((k & 1 ? b[3] : b[0]) + ox, k & 2 ? b[4] : b[1], (k & 4 ? b[5] : b[2]) + oz);
        // A corner at or behind the near distance cannot be bounded on screen, so the box is not
        // hidden.
        if (p.w < kNear) return false;
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
        nearest = std::min(nearest, p.w);
    }
    return RectHidden(x0, y0, x1, y1, nearest);
}

bool OcclusionBuffer::QuadHidden(const Quad& q) const {
    // Same test as BoxHidden, with the quad's four vertices taken unshifted.
    if (!any_) return false;
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30, nearest = 1e30;
    for (const QuadVertex& v : q.v) {
        const P p = Project(v.x, v.y, v.z);
        if (p.w < kNear) return false;
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
        nearest = std::min(nearest, p.w);
    }
    return RectHidden(x0, y0, x1, y1, nearest);
}

}  // namespace rw
