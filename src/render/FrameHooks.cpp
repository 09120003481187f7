// The event step of the frame: event movement, the cell refresh and the
// lists of the events standing in each cell, done by the runtime.
#include "runtime/Functionform.h"
#include "world/Unit1.h"

namespace rw {

void TForm1::UpdateEvents() { functions->UpdateEvents(); }

}  // namespace rw
