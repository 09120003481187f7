// The face-by-face drawing on the GL device: every quad its own draw call,
// the material handed over whenever it changes.
#pragma once
#include "render/DrawWorld.h"
#include "render/gl/GlRenderer.h"

namespace rw {

class TForm1;

class GlLiteralDevice : public ILiteralDevice {
public:
    explicit GlLiteralDevice(GlRenderer& r) : r_(r) {}
    void SetDepth(bool on) override { depth_ = on; }
    void SetMaterial(const std::array<float, 3>& colour) override { colour_ = colour; }
    void DrawQuad(const Quad& q) override {
        r_.DrawSingleQuad(q, colour_, depth_);
        ++quads_;
    }
    int quads() const { return quads_; }

private:
    GlRenderer& r_;
    bool depth_ = true;
    std::array<float, 3> colour_{1, 1, 1};
    int quads_ = 0;
};

// Draws the world of `form` face by face (camera already placed).
int DrawWorldFaceByFace(TForm1& form, GlRenderer& r);

}  // namespace rw
