// The one translation unit that holds stb's PNG reader and writer.  Only
// PNG is compiled in, nothing touches files, and failure strings are left
// out so that no call writes anything shared between threads.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "stb_bridge.h"

int stb_png_info(const uint8_t* data, int n, int* w, int* h, int* comp) {
    return stbi_info_from_memory(data, n, w, h, comp);
}

uint8_t* stb_png_load(const uint8_t* data, int n, int channels, int* w, int* h) {
    int comp = 0;
    return stbi_load_from_memory(data, n, w, h, &comp, channels);
}

void stb_png_free(uint8_t* pixels) { stbi_image_free(pixels); }

int stb_png_write(void (*sink)(void*, void*, int), void* ctx, int w, int h, int channels, const uint8_t* pixels) {
    return stbi_write_png_to_func(sink, ctx, w, h, channels, pixels, w * channels);
}
