// The face-by-face drawing on the GL device: the world visited cell by cell
// far to near, every quad its own draw call.
#pragma once
#include "render/DrawWorld.h"
#include "render/gl/GlDevice.h"

namespace rw {

class GlLiteralDevice : public ILiteralDevice {
public:
    void SetDepth(bool on) override { depth_ = on; }
    void SetMaterial(const std::array<float, 3>& colour) override { colour_ = colour; }
    void DrawQuad(const Quad& q) override { quads.push_back({q, colour_, depth_}); }
    std::vector<GlDevice::SingleQuad> quads;

private:
    bool depth_ = true;
    std::array<float, 3> colour_{1, 1, 1};
};

// Draws the scene face by face (camera already placed), stepping the
// animations in `anim`. Returns the number of quads drawn.
int DrawWorldFaceByFace(const SceneInput& in, ViewAnimations& anim, GlDevice& r);

}  // namespace rw
