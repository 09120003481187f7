// State of the drawing kept by the main window: the sheets and panoramas
// loaded, the material memory, the projection, the intro, the animation
// progress and the cached world geometry.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "render/Camera.h"
#include "render/RenderDevice.h"
#include "render/ViewAnimations.h"
#include "render/WorldScene.h"
#include "world/Cell.h"

namespace rw {

struct AnimationRecord;

// The two intro pictures fading in and out (the game menus' intro state).
struct IntroState {
    bool done = false;
    bool fadingIn = true;
    uint16_t hold = 0;   // milliseconds
    uint8_t alpha = 0;
    int index = 0;       // picture shown, 0 or 1
};

struct RenderState {
    RenderState();

    Mat4 projection;
    IntroState intro;
    int drawCount = 0;                               // shown as "Draw: "
    bool reloading = false;                          // set while the surface reloads the sheets

    std::array<std::string, 3> sheetNames;           // name last loaded per kind
    std::array<bool, 3> sheetLoaded{};               // the texture of each kind exists
    std::array<bool, 6> panoramaLoaded{};            // panorama textures 1..6 exist
    // Per sheet, 128 x 128 tiles: 1 where the tile has no see-through pixel
    // (empty until the sheet's pixels were seen).
    std::array<std::vector<uint8_t>, 3> opaqueTiles;
    std::array<std::string, 6> panoramaNames;        // names of the sky box last loaded

    // Intro pictures made on the canvas that drew them last.
    std::array<int, 2> introPictures{0, 0};
    const void* introCanvas = nullptr;

    // Frame rate shown by the editor overlay.
    uint32_t fpsWindowStart = 0;
    int fpsFrames = 0;
    int fps = 0;

    ViewAnimations animations;  // how far what is drawn has animated
    WorldScene scene;
    SceneFrame frame;

    // The picture on the screen when frames may be held (the editor's window).
    uint64_t shownSignature = 0;
    uint32_t shownAt = 0;        // tick of the last drawn frame
    bool shownValid = false;
    uint64_t heldFrames = 0;     // frames that drew nothing
};

// A hash of everything a scene frame hands to the device: two frames with the
// same signature draw the same picture.
uint64_t FrameSignature(const SceneFrame& frame);

// Fills the animation record for drawing: shape 4, the animation's sheet and
// its rectangle moved right by `frame` picture widths.
void FillAnimationRecord(Appearance& rec, const AnimationRecord& anim, int frame);

// Which tiles of a 2048 x 2048 sheet texture have no see-through pixel.
std::vector<uint8_t> OpaqueTiles(const Image& sheet);
// The editor draws its cursor and event markers with chipset tile (127, 127).
// A chipset texture (2048 x 2048, keyed) whose tile there shows nothing gets
// the editor's own marker painted in, so the cursor is never invisible; a
// sheet that has such a tile keeps it. Returns whether it painted.
bool EnsureEditorMarkerTile(Image& sheet);
// Whether the part of a sheet under a quad's texture coordinates is opaque.
bool QuadOpaque(const std::vector<uint8_t>& opaqueTiles, const Quad& q);

// The two built-in 800 x 600 intro pictures.
Image MakeIntroPicture(int index);

}  // namespace rw
