// Rendering without a window: its own OpenGL context on an offscreen surface,
// drawing into the renderer's framebuffer object. Needs a QGuiApplication
// whose platform can make GL contexts (under xvfb-run on machines without a
// display); Create returns null when no 3.3 core context can be had.
#pragma once
#include <memory>
#include <string>

#include "platform/HeadlessRunner.h"

class QOpenGLContext;
class QOffscreenSurface;

namespace rw {

class GlRenderer;

class HeadlessGl : public IHeadlessRenderer {
public:
    static std::unique_ptr<HeadlessGl> Create(int width = 800, int height = 600);
    ~HeadlessGl() override;

    void Attach(Platform& p) override;
    bool SaveScreenshot(const std::string& path) override;
    GlRenderer& renderer() { return *renderer_; }
    // Makes the context current again (after another context was used).
    void MakeCurrent();

private:
    HeadlessGl() = default;
    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<GlRenderer> renderer_;
};

}  // namespace rw
