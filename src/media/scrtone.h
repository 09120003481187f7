// The screen tone: three percentages for red, green and blue that the
// renderer applies to the world's lighting (the current levels are the main
// window's global light level). The current levels move toward the targets
// at the set speed once per frame (the frame loop's tone step, skipped while
// the game menu is open).
#pragma once
#include <array>
#include <cstdint>

namespace rw {

struct ScreenTone {
    std::array<int32_t, 3> target{100, 100, 100};
    int32_t speed = 1;       // 1..60

    // Targets bounded to 0..100, speed to 1..60.
    void SetTone(int red, int green, int blue, int speed);
    // Moves `current` toward the targets by ceiling(speed x elapsed / 100).
    void Update(std::array<int, 3>& current, int elapsed) const;
    // What starting a new game does: current and target 100, speed 1.
    void Reset(std::array<int, 3>& current);
};

}  // namespace rw
