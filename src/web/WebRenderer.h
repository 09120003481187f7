// The drawing surface in the browser: the WebGL 2 context of the page's
// canvas, the 3D device drawing into its framebuffer object and the 2D
// canvas composed over it, as the desktop's GlRenderer does. Presenting
// copies the frame onto the page's canvas; the headless runner reads it for
// pictures.
#pragma once
#include <memory>
#include <string>

#include "platform/HeadlessRunner.h"
#include "render/gl/GlDevice.h"
#include "web/WebCanvas.h"

namespace rw {

class WebRenderer : public IHeadlessRenderer {
public:
    // Null when the page's canvas (`selector`) gives no WebGL 2 context or
    // the shaders do not build.
    static std::unique_ptr<WebRenderer> Create(const char* selector, int width = 800, int height = 600);
    ~WebRenderer() override;

    GlDevice& device() { return *device_; }
    WebCanvas& canvas() { return *canvas_; }
    // The surface as it is now, top row first.
    Image ReadFrame();

    void Attach(Platform& p) override;
    bool SaveScreenshot(const std::string& path) override;

private:
    WebRenderer() = default;
    void FlushOverlay();
    void Present();

    int context_ = 0;
    std::unique_ptr<GlDevice> device_;
    std::unique_ptr<WebCanvas> canvas_;
    unsigned blitProg_ = 0, blitVao_ = 0, overlayTex_ = 0;
};

}  // namespace rw
