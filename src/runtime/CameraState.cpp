/*
 * Turns a cell position into a camera placement: fixed modes get a render-space destination, and
 * following modes get a cell offset.
 */
#include "runtime/CameraState.h"

#include "common/Numbers.h"

namespace rw {

void CameraState::Place(bool eye, std::optional<int32_t> xs, std::optional<int32_t> ys, std::optional<int32_t> zs) {
    const int32_t x = xs.value_or(Round32(E.x / 16));
    const int32_t y = ys.value_or(Round32(E.z / 16));
    const int32_t z = zs.value_or(Round32(E.v / 16));
    if (mode >= CamFixPosition) {
        // Cell x 2, y 3, z 1 gives v -32, x 32, z 40.
        const CamVec place{(-double(z) - 1) * 16, 16.0 * x, 16.0 * y - 8};
        (eye ? E : B) = place;
    } else {
        (eye ? eyeFollow : lookFollow) = {x, y, z};
    }
}

}  // namespace rw
