/*
 * Keeps a screen tone's target and speed, and steps three colour components toward the target on
 * each update.
 */
#include "media/scrtone.h"

#include <algorithm>

namespace rw {

void ScreenTone::SetTone(int red, int green, int blue, int spd) {
    target = {std::clamp(red, 0, 100), std::clamp(green, 0, 100), std::clamp(blue, 0, 100)};
    speed = std::clamp(spd, 1, 60);
}

void ScreenTone::Update(std::array<int, 3>& current, int elapsed) const {
    int64_t product = int64_t(speed) * std::max(elapsed, 0);
    // With speed 3 and 16 ms, the product is 48, so the step is 1; any positive elapsed time moves
    // each component by at least 1.
    int step = static_cast<int>((product + 99) / 100);   // ceiling for product >= 0
    for (size_t i = 0; i < 3; ++i) {
        if (current[i] < target[i]) current[i] = std::min(current[i] + step, target[i]);
        else if (current[i] > target[i]) current[i] = std::max(current[i] - step, target[i]);
    }
}

void ScreenTone::Reset(std::array<int, 3>& current) {
    // Reset puts the current tone and the target at 100 and sets the slowest speed.
    current = {100, 100, 100};
    target = {100, 100, 100};
    speed = 1;
}

}  // namespace rw
