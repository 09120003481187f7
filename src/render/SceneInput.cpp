/*
 * Helpers of SceneInput, plus two shared records drawn like cells that belong to no map.
 */
#include "render/SceneInput.h"

namespace rw {

const AnimationRecord* SceneInput::animation(int n) const {
    if (!animations || n < 1 || n > kAnimationCount) return nullptr;
    // Indexed by n directly, so slot 0 is never returned.
    return &(*animations)[size_t(n)];
}

MeshContext SceneInput::Mesh() const {
    MeshContext ctx;
    ctx.grid = grid;
    ctx.editorMode = editorMode;
    // Without a camera, the view fields keep MeshContext's defaults.
    if (camera) {
        ctx.viewDir = camera->viewDir;
        ctx.rotStep = camera->rotStep;
        ctx.eyeX = camera->C.x;
        ctx.eyeZ = camera->C.z;
    }
    ctx.masterTik = masterTik;
    ctx.panorama = panoramas;
    return ctx;
}

const Appearance& SkyBoxRecord() {
    // Built once, on first call, by the lambda; every caller shares the same record.
    static const Appearance sky = [] {
        Appearance a;
        a.shape = ShapeSkyBox;
        return a;
    }();
    return sky;
}

const Appearance& EventMarkerRecord() {
    static const Appearance marker = [] {
        Appearance a;
        a.shape = ShapeCube;
        a.sheet = 0;
        for (auto& s : a.sides) s = TileRect{127, 127, 127, 127};
        return a;
    }();
    return marker;
}

}  // namespace rw
