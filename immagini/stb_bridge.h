// The few calls of stb the library makes, behind plain functions so that
// stb's headers are compiled once.
#ifndef VEST_IMMAGINI_STB_BRIDGE_H
#define VEST_IMMAGINI_STB_BRIDGE_H

#include <cstdint>

int stb_png_info(const uint8_t* data, int n, int* w, int* h, int* comp);
// Pixels with the given channel count, 8 bits each, or null; free with stb_png_free.
uint8_t* stb_png_load(const uint8_t* data, int n, int channels, int* w, int* h);
void stb_png_free(uint8_t* pixels);
int stb_png_write(void (*sink)(void*, void*, int), void* ctx, int w, int h, int channels, const uint8_t* pixels);

#endif
