// The keyboard of the browser: its key names (KeyboardEvent.key and
// .location) mapped onto the game's keys, the same table as the desktop's.
#pragma once
#include <optional>
#include <string_view>

#include "platform/Keys.h"

namespace rw {

// KeyboardEvent.location of the number pad.
constexpr int kDomKeypad = 3;

// The game's key for a browser key; none for keys the game does not use.
std::optional<Key> WebKey(std::string_view key, int location);

}  // namespace rw
