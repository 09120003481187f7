#include "world/Animation.h"

#include "common/Fields.h"

namespace rw {

namespace {
// The record's fields, listed once in file order (see common/Fields.h).
template <class IO, class A>
void AnimationFields(IO& io, A& a) {
    io.i32(a.left); io.i32(a.top); io.i32(a.right); io.i32(a.bottom);
    io.u8(a.frames); io.raw(a.reserved17, 3); io.i32(a.speed);
    io.u8(a.sheet); io.u8(a.drawOrder); io.u16(a.next);
    io.str(a.name);
    io.i8(a.lightR); io.i8(a.lightG); io.i8(a.lightB);
}
}  // namespace

void AnimationRecord::read(ByteReader& r) { FieldIn<ByteReader> io{r}; AnimationFields(io, *this); }
void AnimationRecord::write(ByteWriter& w) const { FieldOut<ByteWriter> io{w}; AnimationFields(io, *this); }

}  // namespace rw
