// The animation progress of what a view draws: the frame and timer of each
// animated cell and event, kept beside the world so that drawing never
// changes the records that are saved with the map. A cell starts again from
// what it stores when the grid reports it written; an event when its look
// (graphic, sheet, frame count, stored start) is replaced.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/Mesh.h"
#include "world/World.h"

namespace rw {

class ViewAnimations {
public:
    // Catches up with the grid's change log: a new or resized grid forgets
    // every progress, a written cell forgets its own.
    void Follow(const WorldGrid& g);
    void Clear();

    // The progress of cell `idx` (what `ap` stores until it was stepped).
    AnimProgress Cell(uint32_t idx, const Appearance& ap) const;
    void SetCell(uint32_t idx, const AnimProgress& p) { cells_[idx] = p; }
    // The progress of event `n` whose record is `ap`.
    AnimProgress Event(size_t n, const Appearance& ap) const;
    void SetEvent(size_t n, const Appearance& ap, const AnimProgress& p);

    // Draw cell `idx` or event `n` (record `ap`, kinds 0 and 1 of
    // MakeVerticles) with the progress kept for it, stepping it as the
    // drawing goes; they return the progress after the drawing.
    AnimProgress DrawCell(uint32_t idx, const Appearance& ap, double height, double X, double Y,
                          const MeshContext& ctx, IQuadSink& sink);
    AnimProgress DrawEvent(size_t n, const Appearance& ap, double height, double X, double Y,
                           const MeshContext& ctx, IQuadSink& sink);

    size_t cellsKept() const { return cells_.size(); }

private:
    struct EventProgress {
        Appearance look;  // the record with what moves and turns taken out
        AnimProgress progress;
        bool set = false;
    };
    static Appearance Look(const Appearance& ap);

    std::unordered_map<uint32_t, AnimProgress> cells_;
    std::vector<EventProgress> events_;
    WorldGrid::ChangeReader reader_;
    std::vector<WorldGrid::Change> changes_;
};

}  // namespace rw
