/*
 * Maps a browser KeyboardEvent key name and location to the game's Key by direct comparison, and
 * returns nothing for any other key.
 */
#include "web/WebKeys.h"

namespace rw {

std::optional<Key> WebKey(std::string_view k, int location) {
    // The digits 8, 2, 4 and 6 act as arrows only from the number pad, so the digits on the top
    // row map to nothing. Letters match in both cases, so Shift and Caps Lock make no difference.
    const bool pad = location == kDomKeypad;
    if (k == "ArrowUp" || (pad && k == "8")) return Key::Up;
    if (k == "ArrowDown" || (pad && k == "2")) return Key::Down;
    if (k == "ArrowLeft" || (pad && k == "4")) return Key::Left;
    if (k == "ArrowRight" || (pad && k == "6")) return Key::Right;
    if (k == "Enter") return Key::Enter;
    if (k == "Escape") return Key::Escape;
    if (k == "PageUp") return Key::PageUp;
    if (k == "PageDown") return Key::PageDown;
    if (k == "Delete") return Key::Delete;
    if (k == "F2") return Key::F2;
    if (k == "k" || k == "K") return Key::K;
    if (k == "j" || k == "J") return Key::J;
    if (k == "h" || k == "H") return Key::H;
    if (k == "l" || k == "L") return Key::L;
    return std::nullopt;
}

}  // namespace rw
