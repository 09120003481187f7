/*
 * Builds the browser's drawing surface and composes the 2D overlay onto the 3D frame. Create makes
 * a WebGL 2 context on the page's canvas, then a GlDevice that renders into its own framebuffer
 * and a WebCanvas for 2D painting, and links them with callbacks. Before each device draw, and
 * before any read or present, FlushOverlay uploads whatever was painted on the 2D canvas, blends
 * it over the device's framebuffer and erases the canvas. Clearing the device also erases the
 * canvas. Present copies the frame onto the page's canvas, and ReadFrame reads it back with the
 * top row first.
 */
#include "web/WebRenderer.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <string>
#include <vector>

namespace rw {

namespace {

// Draws one oversized triangle from gl_VertexID, with no vertex data. Vertex 0 maps to (-1,-1)
// with uv (0,1), vertex 1 to (3,-1) with uv (2,1), and vertex 2 to (-1,3) with uv (0,-1), so the
// whole clip square is covered. V is flipped (p.y = 1 gives v = 0) because the canvas upload puts
// its top row at t = 0.
const char* kBlitVs = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vUv = vec2((p.x + 1.0) / 2.0, (1.0 - p.y) / 2.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kBlitFs = R"(
in vec2 vUv;
uniform sampler2D uOverlay;
out vec4 fragColor;
void main() { fragColor = texture(uOverlay, vUv); }
)";

// The 2D canvas goes into the texture as it is, its colours multiplied by
// their opacity (as QPainter's premultiplied picture on the desktop).
EM_JS(void, js_upload_overlay, (unsigned texture), {
    GLctx.bindTexture(GLctx.TEXTURE_2D, GL.textures[texture]);
    GLctx.pixelStorei(GLctx.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
    GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE, Module.rw.overlay);
    GLctx.pixelStorei(GLctx.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
});

}  // namespace

// The context is made current before the device and the GL objects are built, because every GL
// call goes to the current context. preserveDrawingBuffer keeps the page canvas showing the last
// presented frame. An early nullptr return runs the destructor, which destroys the context.
std::unique_ptr<WebRenderer> WebRenderer::Create(const char* selector, int width, int height) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = false;
    attrs.depth = false;
    attrs.antialias = false;
    attrs.preserveDrawingBuffer = true;
    const int ctx = emscripten_webgl_create_context(selector, &attrs);
    if (ctx <= 0) return nullptr;
    emscripten_webgl_make_context_current(ctx);
    std::unique_ptr<WebRenderer> r(new WebRenderer);
    r->context_ = ctx;
    r->canvas_ = std::make_unique<WebCanvas>(width, height);
    r->device_ = std::make_unique<GlDevice>(width, height);
    if (!r->device_->ok()) return nullptr;
    WebRenderer* self = r.get();
    // The raw self pointers stay valid because the renderer owns both objects, and the destructor
    // clears the device's hooks first.
    r->device_->beforeDraw = [self] { self->FlushOverlay(); };
    r->device_->onClear = [self] { self->canvas_->Erase(); };
    r->canvas_->snapshot = [self] { return self->ReadFrame(); };
    r->canvas_->present = [self] { self->Present(); };
    const std::string vs = std::string(kGlslVersion) + kBlitVs, fs = std::string(kGlslVersion) + kBlitFs;
    GlFunctions gl;
    r->blitProg_ = CompileGlProgram(gl, vs.c_str(), fs.c_str());
    if (!r->blitProg_) return nullptr;
    glUseProgram(r->blitProg_);
    // Unit 2 must match the glActiveTexture(GL_TEXTURE2) in FlushOverlay.
    glUniform1i(glGetUniformLocation(r->blitProg_, "uOverlay"), 2);
    glUseProgram(0);
    // An empty VAO is enough, since the blit shader needs no attributes.
    glGenVertexArrays(1, &r->blitVao_);
    glGenTextures(1, &r->overlayTex_);
    glBindTexture(GL_TEXTURE_2D, r->overlayTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // NEAREST filtering keeps the 1:1 pixel copy exact.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return r;
}

// The device's hooks are cleared before anything is torn down, so no callback reaches a
// half-destroyed renderer. The context is destroyed last, after its objects are deleted.
WebRenderer::~WebRenderer() {
    if (device_) {
        device_->beforeDraw = nullptr;
        device_->onClear = nullptr;
    }
    if (overlayTex_) glDeleteTextures(1, &overlayTex_);
    if (blitVao_) glDeleteVertexArrays(1, &blitVao_);
    if (blitProg_) glDeleteProgram(blitProg_);
    canvas_.reset();
    device_.reset();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebRenderer::FlushOverlay() {
    // Skipped when nothing was painted since the last erase.
    if (!canvas_->painted()) return;
    js_upload_overlay(overlayTex_);
    glBindFramebuffer(GL_FRAMEBUFFER, device_->framebuffer());
    glViewport(0, 0, device_->width(), device_->height());
    // With depth off, the device's depth buffer can neither reject the overlay nor be overwritten
    // by it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Premultiplied "over" blending, matching the upload: a half-opaque white (0.5,0.5,0.5,0.5)
    // over black gives grey 0.5.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(blitProg_);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, overlayTex_);
    glBindVertexArray(blitVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
    // Erasing here stops the same painting from being blended in twice.
    canvas_->Erase();
}

Image WebRenderer::ReadFrame() {
    // Flushing first makes the picture include the overlay.
    FlushOverlay();
    const int width = device_->width(), height = device_->height();
    Image img(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, device_->framebuffer());
    // RGBA rows are width*4 bytes, which is already a multiple of 4, so the rows carry no padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // glReadPixels returns the bottom row first, so the rows are flipped: with height 600, image
    // row 0 comes from buffer row 599.
    for (int y = 0; y < height; ++y)
        std::memcpy(img.pixel(0, y), rows.data() + size_t(height - 1 - y) * size_t(width) * 4, size_t(width) * 4);
    return img;
}

void WebRenderer::Present() {
    FlushOverlay();
    // The frame onto the page's canvas (its own framebuffer, 0).
    const int width = device_->width(), height = device_->height();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, device_->framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Rebinding the device's framebuffer makes later device draws go to the framebuffer object,
    // not to the page's canvas.
    glBindFramebuffer(GL_FRAMEBUFFER, device_->framebuffer());
}

void WebRenderer::Attach(Platform& p) {
    // These pointers stay valid only while the renderer lives.
    p.device = device_.get();
    p.canvas = canvas_.get();
}

bool WebRenderer::SaveScreenshot(const std::string& path) { return WritePng(path, ReadFrame()); }

}  // namespace rw
