/*
 * Keeps the animation progress of cells by grid index and of events by number, across frames.
 * Follow must see the grid before drawing, so that cells near changed ones restart. DrawCell and
 * DrawEvent take the kept progress, or StoredProgress when there is none, let MakeVerticles
 * advance it while emitting quads, and store it only when it changed.
 */
#include "render/ViewAnimations.h"

#include <algorithm>

namespace rw {

void ViewAnimations::Clear() {
    cells_.clear();
    events_.clear();
}

void ViewAnimations::Follow(const WorldGrid& g) {
    changes_.clear();
    // readChanges returning false means the change log cannot be followed from reader_'s position,
    // so all kept progress is dropped.
    if (!g.readChanges(reader_, changes_)) {
        // A new grid, or more changes than the log kept: the events of a new
        // map are new too.
        Clear();
        return;
    }
    if (cells_.empty()) return;
    for (const WorldGrid::Change& c : changes_) {
        if (c.lightOnly) continue;
        for (int z = std::max(c.z - c.radius, 0); z <= std::min(c.z + c.radius, g.zCount() - 1); ++z)
            for (int x = c.x - c.radius; x <= c.x + c.radius; ++x)
                for (int y = c.y - c.radius; y <= c.y + c.radius; ++y) {
                    int wx = x, wy = y;
                    // Rows and columns pass through wrap, and a cell is erased only when wrap
                    // accepts it; layers are clamped instead.
                    if (g.wrap(z, wx, wy)) cells_.erase(uint32_t(g.index(z, wx, wy)));
                }
    }
}

AnimProgress ViewAnimations::Cell(uint32_t idx, const Appearance& ap) const {
    auto it = cells_.find(idx);
    return it == cells_.end() ? StoredProgress(ap) : it->second;
}

Appearance ViewAnimations::Look(const Appearance& ap) {
    Appearance k = ap;
    k.speed = 0;
    // Clears speed, movement flags and facing, so changes to them do not restart an event's
    // animation.
    k.moving = k.blocking = k.ladder = k.jumping = k.faceCamera = 0;
    k.setFacing(0);
    return k;
}

AnimProgress ViewAnimations::Event(size_t n, const Appearance& ap) const {
    // Kept progress applies only while the event still looks the same; otherwise it starts from
    // the record.
    if (n < events_.size() && events_[n].set && events_[n].look == Look(ap)) return events_[n].progress;
    return StoredProgress(ap);
}

void ViewAnimations::SetEvent(size_t n, const Appearance& ap, const AnimProgress& p) {
    if (n >= events_.size()) events_.resize(n + 1);
    events_[n] = EventProgress{Look(ap), p, true};
}

AnimProgress ViewAnimations::DrawCell(uint32_t idx, const Appearance& ap, double height, double X, double Y,
                                      const MeshContext& ctx, IQuadSink& sink) {
    const AnimProgress before = Cell(idx, ap);
    AnimProgress p = before;
    MakeVerticles(ap, &p, KindCell, height, X, Y, ctx, sink);
    if (!(p == before)) SetCell(idx, p);
    return p;
}

AnimProgress ViewAnimations::DrawEvent(size_t n, const Appearance& ap, double height, double X, double Y,
                                       const MeshContext& ctx, IQuadSink& sink) {
    const AnimProgress before = Event(n, ap);
    AnimProgress p = before;
    MakeVerticles(ap, &p, KindEvent, height, X, Y, ctx, sink);
    if (!(p == before)) SetEvent(n, ap, p);
    return p;
}

}  // namespace rw
