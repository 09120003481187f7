/*
 * The animation record's byte reader and writer, and its frame-timer step.
 */
#include "world/Animation.h"

#include "common/Fields.h"
#include "common/Numbers.h"

namespace rw {

void AnimationRecord::read(ByteReader& r) { FieldIn<ByteReader> io{r}; AnimationFields(io, *this); }
void AnimationRecord::write(ByteWriter& w) const { FieldOut<ByteWriter> io{w}; AnimationFields(io, *this); }

int32_t AnimationTimerStep(const AnimationRecord& a, int masterTik) {
    // Speed 0 gives 1.25×masterTik and speed 10 gives 13.75×masterTik; at masterTik 20 these are
    // 25 and 275.
    return static_cast<int32_t>(RoundHalfEven((a.speed * 1250.0 + 1250.0) / 1000.0 * masterTik));
}

}  // namespace rw
