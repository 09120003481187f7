/*
 * Records the face-by-face quads through a recording device, then hands them to GlDevice in one
 * batch.
 */
#include "render/gl/GlLiteral.h"

namespace rw {

int DrawWorldFaceByFace(const SceneInput& in, ViewAnimations& anim, GlDevice& r) {
    GlLiteralDevice dev;
    DrawWorldLiteral(in, anim, dev);
    r.DrawSingleQuads(in.camera->world * in.camera->view * in.projection, dev.quads);
    return int(dev.quads.size());
}

}  // namespace rw
