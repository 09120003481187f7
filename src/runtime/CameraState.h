// The camera's state that play keeps and saved games store: where the eye
// and the look point are and where they are going, the editor offsets, the
// camera mode and the control state hero control shares with the camera.
// The renderer's camera adds the viewing direction and transforms to it.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

namespace rw {

// A position in render space in the order (vertical, x, z); vertical is
// render y, which grows downward.
struct CamVec {
    double v = 0, x = 0, z = 0;
    double& operator[](int i) { return i == 0 ? v : (i == 1 ? x : z); }
    double operator[](int i) const { return i == 0 ? v : (i == 1 ? x : z); }
    bool operator==(const CamVec&) const = default;
};

// Camera modes of the camera script command.
enum CameraMode : uint8_t { CamFollow = 0, CamRoundFollow = 1, CamFixPosition = 2, CamFixLook = 3, CamFix = 4 };

struct CameraState {
    CamVec E;               // eye destination
    CamVec B;               // look destination
    CamVec C;               // displayed eye
    CamVec T;               // displayed look point
    CamVec L{4.0, 0, 4.0};  // editor offsets: level offset, x offset, z offset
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

    // Places the eye (`eye`) or the look point in cells: a fixed camera gets
    // the place as its destination, a following one as its offset from the
    // hero. A value left out is the current eye destination's cell.
    void Place(bool eye, std::optional<int32_t> x, std::optional<int32_t> y, std::optional<int32_t> z);
};

}  // namespace rw
