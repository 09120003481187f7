// The frame drawing as the device gets it: the static geometry of blocks of
// cells is built once and kept until a cell in it changes; every frame only
// the blocks in view are handed over, and only what animates, turns toward
// the camera or moves is built again. The picture, and every animation step
// that the face-by-face drawing would make, are the same.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/Occlusion.h"
#include "render/RenderDevice.h"
#include "render/SceneInput.h"
#include "render/ViewAnimations.h"
#include "world/World.h"

namespace rw {

class WorldScene {
public:
    // Cells per cached block.
    static constexpr int kChunkX = 8, kChunkY = 8, kChunkZ = 4;

    // What is left out of the frame besides the cells it does not visit:
    // nothing (tests compare that with the face-by-face drawing), what is out
    // of view, or also what is hidden behind nearer opaque blocks.
    enum class Cull { None, OutOfView, Hidden };

    // Builds the frame's scene: steps the animations (kept in the view's
    // progress, never in the world) of every cell, event and copy that the
    // frame visits (whether seen or not) and fills `out`.
    void Build(const SceneInput& in, ViewAnimations& anim, SceneFrame& out, Cull cull = Cull::Hidden);
    // Forgets every cached block.
    void Reset();

    size_t cachedBlocks() const { return chunks_.size(); }
    // Blocks built (or rebuilt) so far; light refreshes do not count.
    uint64_t buildCount() const { return builds_; }

private:
    // The quads of one cell in its block's mesh (quad numbers).
    struct CellQuads {
        int32_t x, y, z;
        uint32_t opaque0, opaqueN, keyed0, keyedN;
        uint32_t cross0[2];  // rotation steps 2 and 3, then 0 and 1
        uint32_t crossN;
        float box[6];
    };
    struct Chunk {
        ChunkMesh mesh;
        std::vector<CellQuads> cells;     // cells with static quads
        std::vector<uint32_t> quadCells;  // cell index of each quad of the mesh
        std::vector<uint32_t> sprites;    // cells turned toward the camera, not animated
        std::vector<uint32_t> dynamic;    // cells whose animation steps change them
        float box[6] = {0, 0, 0, 0, 0, 0};        // static geometry, render space
        float spriteBox[6] = {0, 0, 0, 0, 0, 0};
        bool dirty = true;
        bool lightDirty = false;
        uint64_t lastUsed = 0;
    };
    struct Item {
        int64_t order;  // level, visit position, then block / animation / events
        uint32_t cell;
        int x, y;       // visited (unwrapped) column and row
    };

    static uint64_t Key(int cz, int cx, int cy) {
        return (uint64_t(uint32_t(cz)) << 42) | (uint64_t(uint32_t(cx)) << 21) | uint64_t(uint32_t(cy));
    }
    // Where a cell index of the grid lies.
    struct CellPos {
        int z, x, y;
    };
    CellPos Pos(uint32_t idx) const {
        const uint32_t yc = uint32_t(yc_), xc = uint32_t(xc_);
        return CellPos{int(idx / (yc * xc)), int((idx / yc) % xc), int(idx % yc)};
    }

    // The phases of Build, in order.
    struct Pass;
    void FollowGrid(const WorldGrid& g);
    void AddSky(Pass& p);
    void VisitBlocks(Pass& p);
    void AddOccluders();
    void EmitBlocks(Pass& p);
    void EmitSprites(Pass& p);
    void QueueCellState(Pass& p);
    void EmitVisitedItems(Pass& p);
    void AddCursor(Pass& p);
    void DropStaleBlocks(SceneFrame& out);

    void BuildChunk(const SceneInput& in, const ViewAnimations& anim, Chunk& c, int kz, int kx, int ky);
    void Relight(const WorldGrid& g, Chunk& c);
    void TakeChanges(const WorldGrid& g);
    void MarkAround(int z, int x, int y, int radius, bool lightOnly);

    std::unordered_map<uint64_t, Chunk> chunks_;
    std::vector<uint64_t> freed_;
    std::vector<Item> items_;
    std::vector<uint32_t> keyed_;  // the frame's keyed indices before they join the list
    // This frame's blocks in view and the cells of theirs that may show.
    struct Instance {
        Chunk* chunk;
        int ox, oy;          // cell shift of the map copy
        size_t first, count; // candidate cells
        double dist;
    };
    struct Candidate {
        const CellQuads* cq;
        double dist;         // squared, from the eye
    };
    std::vector<Instance> instances_;
    std::vector<Candidate> candidates_;
    std::vector<Instance> spriteInstances_;
    OcclusionBuffer occlusion_;
    const void* grid_ = nullptr;
    WorldGrid::ChangeReader reader_;
    std::vector<WorldGrid::Change> changes_;
    uint64_t generation_ = ~uint64_t(0);
    int zc_ = 0, xc_ = 0, yc_ = 0;
    bool repeating_ = false;
    uint64_t frame_ = 0;
    uint64_t nextVersion_ = 1;
    uint64_t builds_ = 0;
};

}  // namespace rw
