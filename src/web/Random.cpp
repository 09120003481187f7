// The C library of the browser build has no getrandom(), which the atomic
// file writer uses for its temporary names: the browser's random source
// stands in for it.
#include <emscripten.h>
#include <sys/types.h>

#include <cstddef>

namespace {

EM_JS(void, js_random_bytes, (void* buf, size_t n), {
    var out = HEAPU8.subarray(buf, buf + n);
    if (typeof crypto !== "undefined" && crypto.getRandomValues) crypto.getRandomValues(out);
    else for (var i = 0; i < n; ++i) out[i] = Math.floor(Math.random() * 256);
});

}  // namespace

extern "C" ssize_t getrandom(void* buf, size_t n, unsigned) {
    js_random_bytes(buf, n);
    return static_cast<ssize_t>(n);
}
