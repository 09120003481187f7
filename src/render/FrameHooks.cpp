// Frame steps that belong to other subsystems. Each is called by the main
// loop in its place; the subsystem that owns a step replaces its body here
// (or moves it to its own file) when it lands. Until then a step does nothing,
// except UpdateEvents, which does the least the drawing needs: the cell
// refresh and the lists of the events standing in each cell.
#include "runtime/Functionform.h"
#include "world/Unit1.h"

namespace rw {

void TForm1::UpdateEvents() { functions->UpdateEvents(); }

void TForm1::EventHoldCheck() {}

}  // namespace rw
