#include "script/Commands.h"

namespace rw {

void RegisterVariableCommands(CommandTable& t) {}

}  // namespace rw
