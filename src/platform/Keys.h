// Logical keys of play and editor, and their held states.
#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace rw {

// Ctrl matters only in a play test (the hero walks through what blocks).
enum class Key { Up, Down, Left, Right, Enter, Escape, PageUp, PageDown, Delete, F2, K, J, H, L, Ctrl, Count };

constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "Up", "Down", "Left", "Right", "Enter", "Escape", "PageUp", "PageDown", "Delete", "F2", "K", "J", "H", "L", "Ctrl"};

inline std::optional<Key> KeyFromName(std::string_view n) {
    for (size_t i = 0; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == n) return static_cast<Key>(i);
    return std::nullopt;
}

struct KeyboardState {
    std::array<bool, static_cast<size_t>(Key::Count)> down{};
    // Keys that went down since the latches were last cleared: a tap that
    // went down and up between two frames is still seen by whoever asks.
    std::array<bool, static_cast<size_t>(Key::Count)> pressed{};
    bool isDown(Key k) const { return down[static_cast<size_t>(k)]; }
    bool wasPressed(Key k) const { return pressed[static_cast<size_t>(k)]; }
    void set(Key k, bool d) {
        const size_t i = static_cast<size_t>(k);
        if (d && !down[i]) pressed[i] = true;
        down[i] = d;
    }
    void clearPressed() { pressed = {}; }
};

// The logical keys, read once per frame from the held keys.
struct InputState {
    bool up = false, down = false, left = false, right = false;
    bool levelUp = false, levelDown = false;
    bool confirm = false, cancel = false;
    bool f2 = false;   // assigned, read by nothing
    bool anyDirection() const { return up || down || left || right; }
    InputState& operator|=(const InputState& o) {
        up |= o.up, down |= o.down, left |= o.left, right |= o.right;
        levelUp |= o.levelUp, levelDown |= o.levelDown;
        confirm |= o.confirm, cancel |= o.cancel, f2 |= o.f2;
        return *this;
    }
};

}  // namespace rw
