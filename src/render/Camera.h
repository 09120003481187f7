// The camera: where the eye and the look point are, where they are going,
// the viewing direction and the transforms handed to the 3D device.
#pragma once
#include <array>
#include <cstdint>

#include "runtime/CameraState.h"

namespace rw {

// 4 x 4 matrix for row vectors (p' = p * M), m[row][column].
struct Mat4 {
    std::array<std::array<double, 4>, 4> m{};
    static Mat4 Identity();
    Mat4 operator*(const Mat4& o) const;
    // Transforms (x, y, z, 1) into (x', y', z', w').
    std::array<double, 4> Apply(double x, double y, double z) const;
};

// The kept state (positions, destinations, mode, control state) and what
// the camera step derives from it each frame.
struct Camera : CameraState {
    double speed = 0;       // world units per millisecond
    int viewDir = 0;        // d: 0 toward +y, 1 toward +x, 2 toward -y, 3 toward -x

    Mat4 world = Mat4::Identity();
    Mat4 view = Mat4::Identity();
};

// Moves `cur` toward `dest` by at most `step` without passing it.
double Glide(double cur, double dest, double step);
// The viewing direction from eye C toward look point T.
int ViewingDirection(const CamVec& C, const CamVec& T);
// Left-handed look-at from eye C to look point T with up (0, -1, 0).
Mat4 LookAt(const CamVec& C, const CamVec& T);
// The projection: near plane 0.1, no far plane.
Mat4 ProjectionMatrix();

struct NPC;
// One camera step of the frame: in the game the eye and look points follow
// `hero` (null: none) as the camera mode says, in the editor the look point
// follows the eye; both glide at the hero's speed; then the viewing
// direction, the control direction and the view matrix.
void CameraStep(Camera& c, const NPC* hero, int masterTik, bool editorMode);

}  // namespace rw
