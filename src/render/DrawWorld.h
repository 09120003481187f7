// The order in which a frame visits the cells, the material colour of a
// cell, and the frame drawing done face by face exactly as described (used to
// check the fast path and as the reference of the speed benchmark).
#pragma once
#include <array>

#include "render/Mesh.h"
#include "render/SceneInput.h"
#include "render/ViewAnimations.h"
#include "world/Cell.h"

namespace rw {

constexpr int kDrawDistance = 30;  // cells, in the horizontal plane
constexpr int kVisitRows = 45;
constexpr int kVisitColumns = 61;
constexpr int kVisitsPerLevel = kVisitRows * kVisitColumns;

// Position of (x, y) in one level's visit for viewing direction d and camera
// cell (cx, cy): 0 for the first cell visited, -1 when the cell is not drawn
// (outside the 45 rows or farther than 30 cells).
int VisitIndex(int d, int cx, int cy, int x, int y);

// Calls f(x, y) for each of the 45 x 61 positions of one level in visiting
// order (including those that the distance test then skips).
template <class F>
void ForEachVisit(int d, int cx, int cy, F&& f) {
    auto columns = [&](int row, bool rowIsY) {
        for (int t = -30; t <= -1; ++t) rowIsY ? f(cx + t, row) : f(row, cy + t);
        for (int t = 30; t >= 1; --t) rowIsY ? f(cx + t, row) : f(row, cy + t);
        rowIsY ? f(cx, row) : f(row, cy);
    };
    switch (d) {
        case 0: for (int y = cy + 30; y >= cy - 14; --y) columns(y, true); break;
        case 2: for (int y = cy - 30; y <= cy + 14; ++y) columns(y, true); break;
        case 1: for (int x = cx + 30; x >= cx - 14; --x) columns(x, false); break;
        default: for (int x = cx - 30; x <= cx + 14; ++x) columns(x, false); break;
    }
}

// The material colour of a cell: (block light + global level + event light)
// / 100 per channel, clamped to 0..1.
std::array<float, 3> MaterialColour(const wmap& cell, const std::array<int, 3>& lightPercent);

// Receives the literal frame drawing: material changes and single quads.
class ILiteralDevice {
public:
    virtual ~ILiteralDevice() = default;
    virtual void SetDepth(bool on) = 0;
    virtual void SetMaterial(const std::array<float, 3>& colour) = 0;
    virtual void DrawQuad(const Quad& q) = 0;
};

// Draws the world of one frame as described: the sky box, every visited cell
// of every level far to near with its block, animation and events, one quad
// at a time, then the editor cursor. Animations step in `anim`.
void DrawWorldLiteral(const SceneInput& in, ViewAnimations& anim, ILiteralDevice& dev);

}  // namespace rw
