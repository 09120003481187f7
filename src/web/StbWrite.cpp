// The picture writer's code: on the desktop it comes from Debian's libstb,
// which the browser cannot link; here it is compiled from the same header.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop
