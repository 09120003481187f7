// The game database as JSON text: its tables by name, empty records left out.
#pragma once
#include <string>
#include <string_view>

#include "common/JsonRead.h"
#include "world/GameData.h"

namespace rw {

std::string GameDataToJson(const GameDatabase& db);
// Reads the JSON form into `db` (a fresh database: records the text does not
// name stay empty). On a fault returns false with its path.
bool GameDataFromJson(std::string_view json, GameDatabase& db, JsonFault& fault);

}  // namespace rw
