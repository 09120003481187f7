#include "script/Commands.h"

namespace rw {

void RegisterEventCommands(CommandTable& t) {}

}  // namespace rw
