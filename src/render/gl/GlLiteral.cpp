#include "render/gl/GlLiteral.h"

#include "render/Render.h"
#include "world/Unit1.h"

namespace rw {

int DrawWorldFaceByFace(TForm1& form, GlRenderer& r) {
    GlLiteralDevice dev;
    DrawWorldLiteral(form, dev);
    r.DrawSingleQuads(form.camera.world * form.camera.view * form.render->projection, dev.quads);
    return int(dev.quads.size());
}

}  // namespace rw
