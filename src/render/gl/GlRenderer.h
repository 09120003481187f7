// The OpenGL 3.3 core device of the drawing surface: the world in 3D and the
// 2D canvas (QPainter on an overlay picture composed over the 3D picture),
// both into a framebuffer object of the surface's size. The window shows
// that framebuffer; the headless runner reads it for screenshots. Every call
// needs the context that made the renderer to be current.
#pragma once
#include <QImage>
#include <QObject>
#include <QOpenGLExtraFunctions>
#include <QPainter>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/Platform.h"
#include "render/RenderDevice.h"

namespace rw {

class GlRenderer : public IRenderDevice, public ICanvas, protected QOpenGLExtraFunctions {
public:
    GlRenderer(int width, int height);
    ~GlRenderer() override;
    // False when the shaders or the framebuffer could not be made, or when
    // the context is gone.
    bool ok() const { return ok_; }
    // The context that made the renderer was destroyed: its objects went with
    // it, and from then on nothing is drawn (the 2D canvas still works).
    bool contextLost() const { return lost_; }
    // Called once when the context is destroyed, before its objects go; the
    // owner stops drawing through the renderer.
    std::function<void()> onContextLost;

    void Resize(int width, int height);
    unsigned framebuffer() const { return fbo_; }
    // The surface as it is now, top row first.
    Image ReadFrame();
    // Called by Present (the window schedules a repaint).
    std::function<void()> onPresent;

    // IRenderDevice
    bool CanDraw() override { return ok_; }
    void Clear() override;
    void SetSheet(int kind, const Image* image) override;
    void SetPanorama(int n, const Image* image) override;
    void DrawScene(const SceneFrame& frame) override;

    // ICanvas
    int LoadPicture(const std::string& path, ColorKey key) override;
    int CreatePicture(const Image& image) override;
    void FreePicture(int picture) override;
    bool PictureSize(int picture, int& width, int& height) override;
    void DrawPicture(int picture, RectI src, RectF dst, double opacity, double degrees, bool mirror) override;
    void FillRect(RectI r, Color32 c) override;
    void FrameRect(RectI r, Color32 c) override;
    void DrawText(int x, int y, const std::string& text, const FontStyle& font) override;
    int TextWidth(const std::string& text, const FontStyle& font) override;
    int TextHeight(const FontStyle& font) override;
    int TakeSnapshot() override;
    int Width() override { return width_; }
    int Height() override { return height_; }
    void Release() override;
    void Present() override;

    // Draw calls made by the last DrawScene (for measurements).
    int lastDrawCalls() const { return drawCalls_; }

    // Drawing one quad at a time, as the face-by-face path does (the
    // reference of the speed benchmark and of the picture tests).
    // Every quad is its own draw call; the vertices of the frame go up in
    // one buffer first, so the calls do not wait on each other.
    struct SingleQuad {
        Quad q;
        std::array<float, 3> colour;
        bool depth;
    };
    void DrawSingleQuads(const Mat4& viewProj, const std::vector<SingleQuad>& quads);

private:
    struct GpuChunk {
        unsigned vao = 0, vbo = 0;
        uint64_t version = 0;
    };
    void ContextLost();
    bool MakeFramebuffer();
    void FreeFramebuffer();
    QPainter& Painter();
    void Touch(const QRect& r);
    void FlushOverlay();
    void SetupAttributes();
    void EnsureIndices(size_t quads);
    void Upload(GpuChunk& g, const ChunkMesh& m);
    void UseWorldProgram(int keyed, const Mat4& viewProj, const std::array<int, 3>& light);
    static QFont ToQFont(const FontStyle& f);

    bool ok_ = false;
    bool lost_ = false;
    QMetaObject::Connection contextWatch_;
    int width_ = 0, height_ = 0;
    unsigned fbo_ = 0, colorTex_ = 0, depthRb_ = 0;
    // The world program in two kinds: for opaque pictures (no colour key, so
    // hidden pixels are never shaded) and for colour-keyed ones.
    struct WorldProgram {
        unsigned id = 0;
        int uMvp = -1, uOffset = -1, uGlobal = -1, uPanoMode = -1, uSkyLast = -1;
    };
    WorldProgram progs_[2];
    WorldProgram* cur_ = nullptr;
    unsigned blitProg_ = 0;
    unsigned sheets_ = 0;
    unsigned panoramas_[6] = {0, 0, 0, 0, 0, 0};
    unsigned dynVao_ = 0, dynVbo_ = 0, ibo_ = 0;
    unsigned frameIbo_ = 0;  // this frame's indices of the cached blocks
    size_t frameIboCapacity_ = 0;
    size_t iboQuads_ = 0;
    size_t dynCapacity_ = 0;
    unsigned overlayTex_ = 0, blitVao_ = 0;
    std::unordered_map<uint64_t, GpuChunk> chunks_;
    int drawCalls_ = 0;

    QImage overlay_;
    std::unique_ptr<QPainter> painter_;
    QRect dirty_;
    std::unordered_map<int, QImage> pictures_;
    std::map<std::pair<std::string, int>, int> pictureFiles_;
    int nextPicture_ = 1;
};

}  // namespace rw
