/*
 * Layers a 2D canvas over the GL device's framebuffer. The device's hooks flush the canvas before
 * 3D drawing and erase it on clear; the canvas's snapshot and present hooks read back or flush the
 * frame. Dirty rows of the canvas picture go into an overlay texture, which a full-screen triangle
 * blends onto the framebuffer as premultiplied colour. A lost context zeroes the renderer's names
 * and is passed on to onContextLost.
 */
#include "render/gl/GlRenderer.h"

#include <cstring>

namespace rw {

namespace {

// With no vertex buffers, vertices 0, 1 and 2 become (-1,-1), (3,-1) and (-1,3): one triangle that
// covers the viewport. v is flipped, so the texture's first row, the canvas's top scanline, lands
// at the top of the screen.
const char* kBlitVs = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vUv = vec2((p.x + 1.0) / 2.0, (1.0 - p.y) / 2.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kBlitFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uOverlay;
out vec4 fragColor;
void main() { fragColor = texture(uOverlay, vUv); }
)";

}  // namespace

// The hooks are set even when the context is lost. The overlay uses unit 2, apart from units 0 and
// 1 that the world program samples. blitVao_ stays empty, but a vertex array must be bound for a
// core-profile draw.
GlRenderer::GlRenderer(int width, int height) : device_(width, height) {
    device_.beforeDraw = [this] { FlushOverlay(); };
    device_.onClear = [this] { canvas_.Erase(); };
    device_.onContextLost = [this] { ContextLost(); };
    canvas_.snapshot = [this] { return ReadFrame(); };
    canvas_.present = [this] { Present(); };
    if (device_.contextLost()) return;
    initializeOpenGLFunctions();
    blitProg_ = CompileGlProgram(*this, kBlitVs, kBlitFs);
    if (!blitProg_) return;
    glUseProgram(blitProg_);
    glUniform1i(glGetUniformLocation(blitProg_, "uOverlay"), 2);
    glUseProgram(0);
    glGenVertexArrays(1, &blitVao_);
    canvas_.Resize(device_.width(), device_.height());
    MakeOverlayTexture();
}

// Clearing the hooks first stops anything the device does from here on from calling back into this
// renderer.
GlRenderer::~GlRenderer() {
    device_.beforeDraw = nullptr;
    device_.onClear = nullptr;
    device_.onContextLost = nullptr;
    canvas_.Release();
    if (device_.contextLost()) return;
    if (overlayTex_) glDeleteTextures(1, &overlayTex_);
    if (blitVao_) glDeleteVertexArrays(1, &blitVao_);
    if (blitProg_) glDeleteProgram(blitProg_);
}

void GlRenderer::ContextLost() {
    // The names belong to the dying context: forget them, never use them.
    canvas_.Release();
    blitProg_ = blitVao_ = overlayTex_ = 0;
    if (onContextLost) onContextLost();
}

void GlRenderer::MakeOverlayTexture() {
    glGenTextures(1, &overlayTex_);
    glBindTexture(GL_TEXTURE_2D, overlayTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, device_.width(), device_.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The old overlay texture goes before the device resizes. It is remade afterwards, because
// MakeOverlayTexture reads the device's new size.
void GlRenderer::Resize(int width, int height) {
    if (device_.contextLost() || (width == device_.width() && height == device_.height())) return;
    canvas_.Resize(width, height);
    if (overlayTex_) glDeleteTextures(1, &overlayTex_);
    overlayTex_ = 0;
    device_.Resize(width, height);
    MakeOverlayTexture();
}

// Uploads only the dirty rows, at full width, starting at the scanline dirty.top(). The blend adds
// the overlay over the scene scaled by one minus its alpha. The canvas is then erased, and the
// same rows are uploaded again so the texture matches the now see-through picture.
void GlRenderer::FlushOverlay() {
    const QImage& overlay = canvas_.picture();
    const QRect dirty = canvas_.painted();
    if (dirty.isEmpty() || !ok()) return;
    const int width = device_.width(), height = device_.height();
    glBindTexture(GL_TEXTURE_2D, overlayTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirty.top(), width, dirty.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                    overlay.constScanLine(dirty.top()));
    glBindFramebuffer(GL_FRAMEBUFFER, device_.framebuffer());
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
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
    // The composed part goes back to see-through (texture and picture).
    canvas_.Erase();
    glBindTexture(GL_TEXTURE_2D, overlayTex_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirty.top(), width, dirty.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                    overlay.constScanLine(dirty.top()));
}

// Flushes first so the snapshot includes the 2D drawing. GL returns rows bottom first, so row y is
// copied from row height-1-y. When not ok, a blank image of the device's size comes back.
Image GlRenderer::ReadFrame() {
    FlushOverlay();
    const int width = device_.width(), height = device_.height();
    Image img(width, height);
    if (!ok()) return img;
    glBindFramebuffer(GL_FRAMEBUFFER, device_.framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    for (int y = 0; y < height; ++y)
        std::memcpy(img.pixel(0, y), rows.data() + size_t(height - 1 - y) * size_t(width) * 4, size_t(width) * 4);
    return img;
}

void GlRenderer::Present() {
    FlushOverlay();
    // Hand the frame to the driver now. Without a window nothing else ever
    // flushes (no buffer swap): Mesa's llvmpipe then keeps binning frame
    // after frame and its memory climbs past 2 GB.
    if (ok()) glFlush();
    if (onPresent) onPresent();
}

}  // namespace rw
