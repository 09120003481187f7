// What the author types into the database and map settings dialogs, turned
// into record values by the dialogs' rules, and the list lines those dialogs
// show. Texts are Windows-1250.
#pragma once
#include <string>
#include <string_view>

#include "world/GameData.h"

namespace rw {

// Hero editor boxes. HP and MP set the maximum and the current value; the
// level keeps the low 8 bits. Text that is not a number (blanks around it
// allowed) changes nothing and gives false.
bool SetHeroHpText(HeroRecord& h, std::string_view text);
bool SetHeroMpText(HeroRecord& h, std::string_view text);
bool SetHeroLevelText(HeroRecord& h, std::string_view text);

// Animation editor: the name is stored in lower case (cut to 20
// characters); returns the text the box shows.
std::string SetAnimationName(AnimationRecord& a, std::string_view text);
// "Váltás a végén (id)": blanks removed, read as a number; 0 when it is not
// one or lies outside 0..666.
int ReadSwitchTo(std::string_view text);

// The naming dialog's warning for `name` given to switch (or variable)
// `number`: "Már van ilyen nevü kapcsoló: #" / "Már van ilyen nevü változó: #"
// with the highest other number of that name; empty when there is none or
// the name is empty.
std::string DuplicateNameWarning(const GameDatabase& db, bool variables, int number, std::string_view name);
// The warning's text naming `other`, the entry that already has the name
// (the naming dialog finds it through its NameIndex).
std::string DuplicateNameText(bool variables, int other);

// Map settings dialog: a count typed into the level (axis 0), x (1) or y (2)
// box, limited to its range (x at least 20, y at least 15, 32 on a repeating
// map; at most 30 levels and 500 columns or rows). Text that is not a number
// gives the minimum.
int MapCountFromText(std::string_view text, int axis, bool repeating);

// List lines: "<n> name" for heroes, items and animations, "n: name" for
// switch and variable names, "[20p..20p+19]" for name pages.
std::string NumberedLine(int number, std::string_view name);
std::string NameLine(int number, std::string_view name);
std::string NamePageLine(int page);

}  // namespace rw
