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
    uint8_t layer = 0;  // texture: 0..2 sheets; 255 none
    uint8_t flags = 0;
    uint16_t pad = 0;

    enum : uint8_t { FlagDirectColour = 1 };
};
static_assert(sizeof(SceneVertex) == 36);

// The colour a vertex shows before its texture, as the device computes it.
std::array<float, 3> VertexColour(const SceneVertex& v, const std::array<int, 3>& lightPercent);

// The cached static geometry of one block of cells. Vertices come in fours
// (one quad each): first the quads whose pictures have no see-through pixel,
// then the colour-keyed ones, then the crossed rectangles as rotation steps
// 2 and 3 draw them, then as steps 0 and 1 draw them (mirrored).
struct ChunkMesh {
    uint64_t id = 0;
    uint64_t version = 0;  // changes whenever the vertices change
    std::vector<SceneVertex> verts;
};

// One drawing of a cached block, possibly as a shifted copy on a repeating
// map: the quads of the cells this frame visits and sees, as ranges of the
// frame's index list (indices into the block's vertices).
struct ChunkDraw {
    const ChunkMesh* mesh = nullptr;
    float offsetX = 0, offsetZ = 0;  // render units
    uint32_t opaqueFirst = 0, opaqueCount = 0;  // indices of opaque quads
    uint32_t keyedFirst = 0, keyedCount = 0;    // indices of colour-keyed quads
};

struct SceneFrame {
    Mat4 viewProj;  // world to clip, row vectors, depth 0 at the near plane
    std::array<int, 3> lightPercent{100, 100, 100};
    std::vector<Quad> sky;                 // drawn first, no depth
    std::array<float, 3> skyColour{1, 1, 1};
    std::vector<ChunkDraw> chunks;         // front to back
    std::vector<uint32_t> indices;         // six per quad, for the chunk draws
    std::vector<SceneVertex> quads;        // built this frame, colour-keyed, in drawing order
    std::vector<SceneVertex> opaqueQuads;  // built this frame, opaque pictures, nearest first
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
