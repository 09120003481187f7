#include "render/gl/GlLiteral.h"

#include "render/Render.h"
#include "world/Unit1.h"

namespace rw {

int DrawWorldFaceByFace(TForm1& form, GlRenderer& r) {
    r.BeginSingleQuads(form.camera.world * form.camera.view * form.render->projection);
    GlLiteralDevice dev(r);
    DrawWorldLiteral(form, dev);
    return dev.quads();
}

}  // namespace rw
