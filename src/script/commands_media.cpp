#include "script/Commands.h"

namespace rw {

void RegisterMediaCommands(CommandTable& t) {}

}  // namespace rw
