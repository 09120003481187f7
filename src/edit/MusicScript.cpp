/*
 * Builds the music line: position 7 gives "play_music[ name, 70 ];".
 */
#include "edit/MusicScript.h"

namespace rw {

std::string PlayMusicScript(std::string_view name, int position) {
    return "play_music[ " + std::string(name) + ", " + std::to_string(MusicVolumeOf(position)) + " ];";
}

}  // namespace rw
