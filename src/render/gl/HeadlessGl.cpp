/*
 * Creates and tears down a windowless OpenGL 3.3 core context on an offscreen surface, builds a
 * GlRenderer inside it, and hands the renderer's device and canvas to the platform. Create returns
 * null at the first failed step: context creation, a context below 3.3 core, an invalid surface, a
 * failed makeCurrent, or a renderer that is not ok. The destructor makes the context current
 * before destroying the renderer, so its GL objects go while their own context is current.
 */
#include "render/gl/HeadlessGl.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include "render/gl/GlRenderer.h"

namespace rw {

std::unique_ptr<HeadlessGl> HeadlessGl::Create(int width, int height) {
    QSurfaceFormat fmt;
    fmt.setRenderableType(QSurfaceFormat::OpenGL);
    fmt.setVersion(3, 3);
    fmt.setProfile(QSurfaceFormat::CoreProfile);
    fmt.setDepthBufferSize(24);
    std::unique_ptr<HeadlessGl> h(new HeadlessGl);
    h->context_ = std::make_unique<QOpenGLContext>();
    h->context_->setFormat(fmt);
    if (!h->context_->create()) return nullptr;
    const QSurfaceFormat got = h->context_->format();
    // The driver may grant a different profile or version than requested, so the format actually
    // obtained is checked.
    if (got.profile() != QSurfaceFormat::CoreProfile || got.version() < qMakePair(3, 3)) return nullptr;
    h->surface_ = std::make_unique<QOffscreenSurface>();
    h->surface_->setFormat(got);
    h->surface_->create();
    if (!h->surface_->isValid() || !h->context_->makeCurrent(h->surface_.get())) return nullptr;
    h->renderer_ = std::make_unique<GlRenderer>(width, height);
    if (!h->renderer_->ok()) return nullptr;
    return h;
}

HeadlessGl::~HeadlessGl() {
    if (context_ && surface_) context_->makeCurrent(surface_.get());
    renderer_.reset();
    if (context_) context_->doneCurrent();
}

void HeadlessGl::MakeCurrent() { context_->makeCurrent(surface_.get()); }

void HeadlessGl::Attach(Platform& p) {
    p.device = &renderer_->device();
    p.canvas = &renderer_->canvas();
}

bool HeadlessGl::SaveScreenshot(const std::string& path) { return WritePng(path, renderer_->ReadFrame()); }

}  // namespace rw
