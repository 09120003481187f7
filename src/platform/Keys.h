// Logical keys of play and editor, and their held states.
#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace rw {

enum class Key { Up, Down, Left, Right, Enter, Escape, PageUp, PageDown, Delete, F2, K, J, H, L, Count };

constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "Up", "Down", "Left", "Right", "Enter", "Escape", "PageUp", "PageDown", "Delete", "F2", "K", "J", "H", "L"};

inline std::optional<Key> KeyFromName(std::string_view n) {
    for (size_t i = 0; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == n) return static_cast<Key>(i);
    return std::nullopt;
}

struct KeyboardState {
    std::array<bool, static_cast<size_t>(Key::Count)> down{};
    bool isDown(Key k) const { return down[static_cast<size_t>(k)]; }
    void set(Key k, bool d) { down[static_cast<size_t>(k)] = d; }
};

// The logical keys, read once per frame from the held keys.
struct InputState {
    bool up = false, down = false, left = false, right = false;
    bool levelUp = false, levelDown = false;
    bool confirm = false, cancel = false;
    bool f2 = false;   // assigned, read by nothing
    bool anyDirection() const { return up || down || left || right; }
};

}  // namespace rw
