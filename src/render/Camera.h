// The camera: where the eye and the look point are, where they are going,
// the viewing direction and the transforms handed to the 3D device.
#pragma once
#include <array>
#include <cstdint>

namespace rw {

// A position in render space in the order (vertical, x, z); vertical is
// render y, which grows downward.
struct CamVec {
    double v = 0, x = 0, z = 0;
    double& operator[](int i) { return i == 0 ? v : (i == 1 ? x : z); }
    double operator[](int i) const { return i == 0 ? v : (i == 1 ? x : z); }
    bool operator==(const CamVec&) const = default;
};

// 4 x 4 matrix for row vectors (p' = p * M), m[row][column].
struct Mat4 {
    std::array<std::array<double, 4>, 4> m{};
    static Mat4 Identity();
    Mat4 operator*(const Mat4& o) const;
    // Transforms (x, y, z, 1) into (x', y', z', w').
    std::array<double, 4> Apply(double x, double y, double z) const;
};

// Camera modes of the camera script command.
enum CameraMode : uint8_t { CamFollow = 0, CamRoundFollow = 1, CamFixPosition = 2, CamFixLook = 3, CamFix = 4 };

struct Camera {
    CamVec E;               // eye destination
    CamVec B;               // look destination
    CamVec C;               // displayed eye
    CamVec T;               // displayed look point
    CamVec L{4.0, 0, 4.0};  // editor offsets: level offset, x offset, z offset
    double speed = 0;       // world units per millisecond
    int viewDir = 0;        // d: 0 toward +y, 1 toward +x, 2 toward -y, 3 toward -x
    int rotStep = 0;        // r: the editor facing in editor mode, (d + 2) mod 4 in play mode

    // Values the hero control shares with the camera.
    uint8_t mode = CamFollow;
    std::array<int, 3> eyeFollow{0, 5, 3};   // x, y, z in cells
    std::array<int, 3> lookFollow{0, 0, 0};
    float roundX = 0, roundZ = 0;            // round-follow offsets in cells
    int controlDir = 0;
    bool fixedControls = false;
    bool directionHeld = false;
    int lastKey = 0;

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
