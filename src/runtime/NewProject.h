// A new project that plays at once: the folders of a project, small tile
// sheets and sky, a menu frame and title picture, the game icon, a title
// map whose event opens the title screen, a start map with a floor, walls,
// a sign and the hero's event, and a database with one hero.
#pragma once
#include <string>

namespace rw {

// Refuses (false, with a Hungarian reason in `error`, UTF-8) when `dir` exists and
// is not empty, or when something cannot be written.
bool MakeNewProject(const std::string& dir, std::string& error);

// Tile positions (column, row) on the new project's chipset.
namespace newtiles {
constexpr int kGrass = 1, kDirt = 2, kStone = 3, kPlanks = 4, kWall = 5, kSign = 6, kFlower = 7;
}

}  // namespace rw
