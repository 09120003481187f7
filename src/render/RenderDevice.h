// What the frame drawing hands to the 3D device: textures, the cached
// geometry of blocks of cells, the quads built this frame and the camera.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Image.h"
#include "render/Camera.h"
#include "render/Mesh.h"

namespace rw {

// One vertex as the device draws it.
struct SceneVertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
    // The cell's light sum (block + event) to which the device adds the global
    // light level, or, with FlagDirectColour, the colour itself (0..1).
    float r = 0, g = 0, b = 0;
    int32_t cellX = 0, cellY = 0;  // map cell of the vertex, for the visit test
    uint8_t layer = 0;             // texture: 0..2 sheets; 255 none
    uint8_t flags = 0;
    uint16_t pad = 0;

    enum : uint8_t { FlagDirectColour = 1, FlagVisitTest = 2 };
};
static_assert(sizeof(SceneVertex) == 44);

// The colour a vertex shows before its texture, as the device computes it.
std::array<float, 3> VertexColour(const SceneVertex& v, const std::array<int, 3>& lightPercent);

// The cached static geometry of one block of cells. Vertices come in fours
// (one quad each); [0, common) is always drawn, then `crossed` vertices of
// crossed rectangles for rotation steps 2 and 3, then `crossed` more for
// rotation steps 0 and 1 (the mirrored pictures).
struct ChunkMesh {
    uint64_t id = 0;
    uint64_t version = 0;  // changes whenever the vertices change
    std::vector<SceneVertex> verts;
    uint32_t common = 0;
    uint32_t crossed = 0;
};

// One drawing of a cached block, possibly as a shifted copy on a repeating map.
struct ChunkDraw {
    const ChunkMesh* mesh = nullptr;
    float offsetX = 0, offsetZ = 0;  // render units
    int cellOffsetX = 0, cellOffsetY = 0;
    bool mirrored = false;           // draw the crossed rectangles of steps 0 and 1
};

struct SceneFrame {
    Mat4 viewProj;  // world to clip, row vectors, depth 0 at the near plane
    std::array<int, 3> lightPercent{100, 100, 100};
    // Visit test of cached blocks: cells farther than 30 from the camera cell,
    // or more than 14 behind it along the viewing direction, are not drawn.
    int camCellX = 0, camCellY = 0, viewDir = 0;
    std::vector<Quad> sky;                 // drawn first, no depth
    std::array<float, 3> skyColour{1, 1, 1};
    std::vector<ChunkDraw> chunks;         // front to back
    std::vector<SceneVertex> quads;        // built this frame, in drawing order
    std::vector<uint64_t> freedChunks;     // cached blocks dropped since the last frame
};

class IRenderDevice {
public:
    virtual ~IRenderDevice() = default;
    // False while the surface cannot draw (lost, not initialised).
    virtual bool CanDraw() = 0;
    // Clears the surface to black and the depth buffer to 1.
    virtual void Clear() = 0;
    // Sets (or with null frees) the texture of a sheet kind 0..2.
    virtual void SetSheet(int kind, const Image* image) = 0;
    // Sets (or with null frees) panorama texture n (1..6).
    virtual void SetPanorama(int n, const Image* image) = 0;
    // Draws the world of one frame.
    virtual void DrawScene(const SceneFrame& frame) = 0;
};

}  // namespace rw
