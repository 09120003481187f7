// The OpenGL 3.3 core (or WebGL 2) 3D device: the world's cached blocks and this frame's
// quads, the sky box, the three sheets and the panoramas, drawn into a
// framebuffer object (colour and depth) of the surface's size. Every call
// needs the context that made the device to be current.
#pragma once
#include <functional>
#include <unordered_map>

#include "render/RenderDevice.h"
#include "render/gl/GlApi.h"

#ifndef RW3D_GLES
#include <QObject>
#endif

namespace rw {

// Compiles and links a program from a vertex and a fragment shader; 0 when
// either does not compile or the program does not link.
unsigned CompileGlProgram(GlFunctions& gl, const char* vs, const char* fs);

class GlDevice : public IRenderDevice, protected GlFunctions {
public:
    GlDevice(int width, int height);
    ~GlDevice() override;
    // False when the shaders or the framebuffer could not be made, or when
    // the context is gone.
    bool ok() const { return ok_; }
    // The context that made the device was destroyed: its objects went with
    // it, and from then on nothing is drawn.
    bool contextLost() const { return lost_; }
    // Called once when the context is destroyed, after the device forgot its
    // objects; the owner forgets its own and stops drawing.
    std::function<void()> onContextLost;
    // Called before anything is drawn into the framebuffer (the owner
    // composes what was drawn in 2D so far underneath).
    std::function<void()> beforeDraw;
    // Called when the surface is cleared (the owner drops its 2D drawing).
    std::function<void()> onClear;

    void Resize(int width, int height);
    unsigned framebuffer() const { return fbo_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // IRenderDevice
    bool CanDraw() override { return ok_; }
    void Clear() override;
    void SetSheet(int kind, const Image* image) override;
    void SetPanorama(int n, const Image* image) override;
    void DrawScene(const SceneFrame& frame) override;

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
    void SetupAttributes();
    void EnsureIndices(size_t quads);
    void Upload(GpuChunk& g, const ChunkMesh& m);
    void UseWorldProgram(int keyed, const Mat4& viewProj, const std::array<int, 3>& light);

    bool ok_ = false;
    bool lost_ = false;
#ifndef RW3D_GLES
    QMetaObject::Connection contextWatch_;
#endif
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
    unsigned sheets_ = 0;
    unsigned panoramas_[6] = {0, 0, 0, 0, 0, 0};
    unsigned dynVao_ = 0, dynVbo_ = 0, ibo_ = 0;
    unsigned frameIbo_ = 0;  // this frame's indices of the cached blocks
    size_t frameIboCapacity_ = 0;
    size_t iboQuads_ = 0;
    size_t dynCapacity_ = 0;
    std::unordered_map<uint64_t, GpuChunk> chunks_;
    int drawCalls_ = 0;
};

}  // namespace rw
