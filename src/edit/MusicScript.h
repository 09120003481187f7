// The music dialog's numbers and the script line it shows for the author to
// copy into an event script.
#pragma once
#include <string>
#include <string_view>

namespace rw {

// The volume of a position of the dialog's track bar (0..10).
inline int MusicVolumeOf(int position) { return position * 10; }

// "play_music[ " + name + ", " + volume + " ];" (name in Windows-1250, as
// scripts keep it).
std::string PlayMusicScript(std::string_view name, int position);

}  // namespace rw
