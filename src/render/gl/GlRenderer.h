// The drawing surface on OpenGL 3.3 core: the 3D device draws the world into
// its framebuffer object, and what the 2D canvas painted is composed over it
// (before the next 3D drawing, and when the frame is shown or read). The
// window shows that framebuffer; the headless runner reads it for
// screenshots. Every call needs the context that made the renderer to be
// current.
#pragma once
#include <functional>

#include "render/gl/GlDevice.h"
#include "render/gl/PaintCanvas.h"

namespace rw {

class GlRenderer : protected QOpenGLExtraFunctions {
public:
    GlRenderer(int width, int height);
    ~GlRenderer();
    // False when the shaders or the framebuffer could not be made, or when
    // the context is gone.
    bool ok() const { return device_.ok() && blitProg_; }
    // The context that made the renderer was destroyed: its objects went with
    // it, and from then on nothing is drawn (the 2D canvas still works).
    bool contextLost() const { return device_.contextLost(); }
    // Called once when the context is destroyed, before its objects go; the
    // owner stops drawing through the renderer.
    std::function<void()> onContextLost;

    GlDevice& device() { return device_; }
    PaintCanvas& canvas() { return canvas_; }

    void Resize(int width, int height);
    unsigned framebuffer() const { return device_.framebuffer(); }
    int Width() const { return device_.width(); }
    int Height() const { return device_.height(); }
    // Clears the surface: black, far depth, nothing painted in 2D.
    void Clear() { device_.Clear(); }
    // The surface as it is now, top row first.
    Image ReadFrame();
    // Called when the canvas presents (the window schedules a repaint).
    std::function<void()> onPresent;

private:
    void ContextLost();
    void MakeOverlayTexture();
    // Composes what the canvas painted over the framebuffer and erases it.
    void FlushOverlay();
    void Present();

    GlDevice device_;
    PaintCanvas canvas_;
    unsigned blitProg_ = 0, blitVao_ = 0, overlayTex_ = 0;
};

}  // namespace rw
