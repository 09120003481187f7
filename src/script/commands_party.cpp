#include "script/Commands.h"

namespace rw {

void RegisterPartyCommands(CommandTable& t) {}

}  // namespace rw
