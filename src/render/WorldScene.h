// The frame drawing as the device gets it: the static geometry of blocks of
// cells is built once and kept until a cell in it changes; every frame only
// the blocks in view are handed over, and only what animates, turns toward
// the camera or moves is built again. The picture, and every animation step
// that the face-by-face drawing would make, are the same.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/RenderDevice.h"

namespace rw {

class TForm1;

class WorldScene {
public:
    // Cells per cached block.
    static constexpr int kChunkX = 16, kChunkY = 16, kChunkZ = 8;

    // Builds the frame's scene: steps the animations of every cell, event and
    // copy that the frame visits (whether in view or not) and fills `out`.
    // Without `cull`, every visited block is handed over (tests compare the
    // result with the face-by-face drawing).
    void Build(TForm1& form, SceneFrame& out, bool cull = true);
    // Forgets every cached block.
    void Reset();

    size_t cachedBlocks() const { return chunks_.size(); }
    // Blocks built (or rebuilt) so far; light refreshes do not count.
    uint64_t buildCount() const { return builds_; }

private:
    struct Chunk {
        ChunkMesh mesh;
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
    void BuildChunk(TForm1& form, Chunk& c, int kz, int kx, int ky);
    void Relight(TForm1& form, Chunk& c);
    void TakeChanges(TForm1& form);
    void MarkAround(int z, int x, int y, int radius, bool lightOnly);

    std::unordered_map<uint64_t, Chunk> chunks_;
    std::vector<uint64_t> freed_;
    std::vector<Item> items_;
    const void* grid_ = nullptr;
    uint64_t generation_ = ~uint64_t(0);
    int zc_ = 0, xc_ = 0, yc_ = 0;
    bool repeating_ = false;
    uint64_t frame_ = 0;
    uint64_t nextVersion_ = 1;
    uint64_t builds_ = 0;
};

}  // namespace rw
