// The demo project's menu pictures, drawn by code: the window borders and
// background, the cursor and scroll arrows ("menu/"), the title screen
// ("title/titlescreen.bmp"), faces ("faceset/", 96 x 96 cells) and item
// icons ("items/"). Black is see-through in all of them.
#pragma once
#include <string>

namespace rw::demo {

// Face files written: two cells each (0 calm, 1 smiling).
inline constexpr const char* kFaceFiles[] = {"aliz.bmp", "bence.bmp", "bolt.bmp", "oreg.bmp"};
// Item icons written (32 x 32).
inline constexpr const char* kItemIcons[] = {"herb.bmp", "potion.bmp", "key.bmp", "bread.bmp", "gem.bmp"};

// Writes them under `dir` (the project folder with its trailing "/"),
// creating the folders. False with a reason when a file cannot be written.
bool WriteMenuPictures(const std::string& dir, std::string& error);

}  // namespace rw::demo
