#include "runtime/ScriptControl.h"

#include "common/Fields.h"

namespace rw {
namespace {

// The record's fields in file order; the list drives both the reader and the
// writer (see common/Fields.h).
template <class IO, class R>
void RunFields(IO& io, R& run) {
    io.i32(run.event, "run event");
    io.i32(run.page, "run page");
    io.i32(run.line, "run line");
    io.i32(run.waitTarget, "run wait target");
    io.u8(run.userWait, "run user wait");
    io.u8(run.heroBlocking, "run hero blocking");
    io.raw(run.reserved, 2, "run reserved");
    io.i32(run.parent, "run parent");
    io.i32(run.waitCounter, "run wait counter");
}

}  // namespace

void EventRun::read(ByteReader& r) { FieldIn<ByteReader> io{r}; RunFields(io, *this); }
void EventRun::write(ByteWriter& w) const { FieldOut<ByteWriter> io{w}; RunFields(io, *this); }

}  // namespace rw
