// Building the textured quads of one appearance record: every shape's
// geometry, the texture coordinates on the tile sheets, the animation frame
// step, the hidden-face rule of cubes and the sky box.
#pragma once
#include <array>
#include <cstdint>

#include "world/Cell.h"
#include "world/World.h"

namespace rw {

// Kinds of a MakeVerticles call.
enum MeshKind { KindCell = 0, KindEvent = 1, KindCellAnimation = 2, KindOther = 3 };

// Texture numbers of a quad: the three sheets, then the six panoramas.
enum QuadTexture : int {
    TexNone = -1,
    TexChipset = 0,
    TexCharset = 1,
    TexAnimation = 2,
    TexPanoramaBase = 10,  // panorama n (1..6) is TexPanoramaBase + n
};

struct QuadVertex {
    float x = 0, y = 0, z = 0;  // render space: x east, y down, z south
    float u = 0, v = 0;
    bool operator==(const QuadVertex&) const = default;
};

// One quad: four vertices drawn as a triangle strip with one texture.
struct Quad {
    std::array<QuadVertex, 4> v{};
    int texture = TexNone;
    int side = -1;  // cube side, sprite view side, or -1
};

class IQuadSink {
public:
    virtual ~IQuadSink() = default;
    virtual void AddQuad(const Quad& q) = 0;
};

// What a call reads besides the record.
struct MeshContext {
    const WorldGrid* grid = nullptr;
    bool editorMode = false;
    int viewDir = 0;       // camera viewing direction d, 0..3
    int rotStep = 0;       // camera rotation step r, 0..3
    double eyeX = 0;       // displayed eye, render x
    double eyeZ = 0;       // displayed eye, render z
    int masterTik = 17;
    std::array<bool, 6> panorama{};  // which panorama textures exist
};

// Half width W and height H in world units, from side 0's rectangle.
double HalfWidth(const Appearance& ap);
double Height(const Appearance& ap);

struct TexRect {
    double uLeft = 0, vTop = 0, uRight = 0, vBot = 0;
};
// Texture coordinates of one side at animation frame `frame` (no step).
TexRect SideTexCoords(const Appearance& ap, int side, double W, int32_t frame);
// ... at the frame the record stores.
inline TexRect SideTexCoords(const Appearance& ap, int side, double W) {
    return SideTexCoords(ap, side, W, ap.currentFrame);
}

// How far the animation of a drawn cell or event has run. The view that
// draws keeps it; the record (saved with the map) only holds where it starts.
struct AnimProgress {
    int32_t timer = 0;
    int32_t frame = 0;
    bool operator==(const AnimProgress&) const = default;
};
inline AnimProgress StoredProgress(const Appearance& ap) { return AnimProgress{ap.animTimer, ap.currentFrame}; }

// One animation step of a record drawn as a map cell or an event.
void AnimationStep(const Appearance& ap, AnimProgress& p, int masterTik);
// True when an animation step can change the progress: the record animates,
// or its frame must go back to 0. Records for which this is false draw the
// same quads every frame.
bool StepChangesRecord(const Appearance& ap, const AnimProgress& p);

// Whether a grid cube at (z, x, y) (inside the grid) draws its face `side`.
bool CubeFaceDrawn(const WorldGrid& g, const Appearance& ap, int z, int x, int y, int side);

// The view side shapes 5 and 6 show for facing f and viewing direction d.
int SpriteViewSide(int shape, int facing, int viewDir, bool editorMode);

// The turn angle of a sprite at (X, Y) seen from the eye (ex, ez), degrees.
double TurnAngle(double X, double Y, double ex, double ez);

// Builds the quads of one record at (height, X, Y) and hands them to `sink`
// in drawing order. For kinds 0 and 1, `progress` (when given) is advanced
// once per quad whose texture coordinates are computed and gives the frame
// drawn; without it the record is drawn at the frame it stores.
void MakeVerticles(const Appearance& rec, AnimProgress* progress, int kind, double height, double X, double Y,
                   const MeshContext& ctx, IQuadSink& sink);
inline void MakeVerticles(const Appearance& rec, int kind, double height, double X, double Y, const MeshContext& ctx,
                          IQuadSink& sink) {
    MakeVerticles(rec, nullptr, kind, height, X, Y, ctx, sink);
}

}  // namespace rw
