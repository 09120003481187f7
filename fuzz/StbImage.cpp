// The fuzz programs decode pictures with this instrumented copy of the
// system's stb_image (it takes the place of the shared library's symbols).
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
