// The libFuzzer program of one entry point (RW3D_FUZZ_ENTRY names it).
#include "fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return rwfuzz::RW3D_FUZZ_ENTRY(data, size);
}
