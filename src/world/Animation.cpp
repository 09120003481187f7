#include "world/Animation.h"

#include "common/Fields.h"

namespace rw {

void AnimationRecord::read(ByteReader& r) { FieldIn<ByteReader> io{r}; AnimationFields(io, *this); }
void AnimationRecord::write(ByteWriter& w) const { FieldOut<ByteWriter> io{w}; AnimationFields(io, *this); }

}  // namespace rw
