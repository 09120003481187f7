// Tile sheets and the sky box of the loaded map.
#include "world/Unit1.h"

namespace rw {

void TForm1::LoadChipset(const std::string& name, int kind) { currentSheetKind = kind; }

void TForm1::LoadSkyBox() {}

}  // namespace rw
