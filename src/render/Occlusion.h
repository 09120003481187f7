// A coarse picture of how far away the nearest opaque surface is, used to skip
// what lies wholly behind nearer opaque blocks. A coarse pixel counts as
// covered only when an opaque quad covers all of it, and a box counts as
// hidden only when every coarse pixel it may touch is covered by something
// nearer than its nearest point, so nothing that could show is ever skipped.
#pragma once
#include <cstdint>
#include <vector>

#include "render/Camera.h"
#include "render/Mesh.h"
#include "render/RenderDevice.h"

namespace rw {

class OcclusionBuffer {
public:
    static constexpr int kW = 160, kH = 120;

    // Starts a frame seen through `viewProj` (world to clip, row vectors).
    void Reset(const Mat4& viewProj);
    // Records an opaque quad (four strip vertices, shifted by ox, oz).
    void AddQuad(const SceneVertex* v, float ox, float oz);
    // Whether the box (min x, y, z, max x, y, z; shifted) is wholly hidden.
    bool BoxHidden(const float* box, float ox, float oz) const;
    // Whether a quad is wholly hidden.
    bool QuadHidden(const Quad& q) const;

private:
    struct P {
        double x, y, w;  // coarse pixels, distance along the view
    };
    P Project(double x, double y, double z) const;
    bool RectHidden(double x0, double y0, double x1, double y1, double nearest) const;

    Mat4 m_;
    std::vector<float> depth_;
    std::vector<uint8_t> corners_;
    bool any_ = false;
};

}  // namespace rw
