#include "texture.h"

namespace demo {

namespace {

constexpr size_t kGbixLengthOffset = 4;
constexpr size_t kGbixIndexOffset = 8;
constexpr size_t kPvrtTagOffset = 16;
constexpr size_t kPvrtLengthOffset = 20;
constexpr size_t kFormatOffset = 24;
constexpr size_t kWidthOffset = 28;
constexpr size_t kHeightOffset = 30;
// Bytes counted by the PVRT length besides the texels: format fields, width
// and height.
constexpr size_t kPvrtFieldsAfterLength = 8;

constexpr uint32_t kGbixLength = 8;
constexpr uint32_t kSampleGlobalIndex = 0x00000123;
// The format codes travel unchanged through every tool; the sample uses an
// 8-bit indexed code pair.
constexpr uint8_t kFormatCodes[4] = {0x05, 0x07, 0x00, 0x00};

size_t interleave(size_t x, size_t y) {
    size_t t = 0;
    for (size_t bit = 0; (size_t(1) << bit) <= (x | y) && bit < 16; bit++) {
        t |= ((y >> bit) & 1) << (2 * bit);
        t |= ((x >> bit) & 1) << (2 * bit + 1);
    }
    return t;
}

constexpr uint8_t kRgb565 = 0x01;
constexpr uint8_t kTwiddledSquare = 0x01;
constexpr uint8_t kVq = 0x03;
constexpr size_t kVqCodebookEntries = 256;

Bytes pvrtHeader(uint8_t pixel, uint8_t data, size_t side, size_t dataSize) {
    Bytes h(kPvrtHeaderSize, 0);
    h[0] = 'P', h[1] = 'V', h[2] = 'R', h[3] = 'T';
    putLe32(&h[4], uint32_t(kPvrtFieldsAfterLength + dataSize));
    h[8] = pixel;
    h[9] = data;
    putLe16(&h[12], uint16_t(side));
    putLe16(&h[14], uint16_t(side));
    return h;
}

uint16_t rgb565(unsigned r, unsigned g, unsigned b) { return uint16_t((r & 31) << 11 | (g & 63) << 5 | (b & 31)); }

}  // namespace

Bytes samplePicture(size_t side) {
    Bytes rows(side * side);
    const long c = long(side) / 2;
    for (size_t y = 0; y < side; y++) {
        for (size_t x = 0; x < side; x++) {
            long dx = long(x) - c, dy = long(y) - c;
            long ring = (dx * dx + dy * dy) / long(side > 8 ? side / 4 : 1);
            // A ring pattern, shaded by a slope that differs across x and y.
            rows[x + y * side] = uint8_t(ring * 16 + x * 3 + y * 5);
        }
    }
    return rows;
}

Bytes twiddle(const Bytes& rows, size_t side) {
    Bytes out(rows.size(), 0);
    for (size_t y = 0; y < side; y++)
        for (size_t x = 0; x < side; x++) {
            size_t t = interleave(x, y);
            if (t < out.size() && x + y * side < rows.size()) out[t] = rows[x + y * side];
        }
    return out;
}

Bytes sampleTexture(size_t side) {
    Bytes file(kTextureHeaderSize, 0);
    file[0] = 'G', file[1] = 'B', file[2] = 'I', file[3] = 'X';
    putLe32(&file[kGbixLengthOffset], kGbixLength);
    putLe32(&file[kGbixIndexOffset], kSampleGlobalIndex);
    file[kPvrtTagOffset + 0] = 'P', file[kPvrtTagOffset + 1] = 'V';
    file[kPvrtTagOffset + 2] = 'R', file[kPvrtTagOffset + 3] = 'T';
    putLe32(&file[kPvrtLengthOffset], uint32_t(kPvrtFieldsAfterLength + side * side));
    for (size_t i = 0; i < 4; i++) file[kFormatOffset + i] = kFormatCodes[i];
    putLe16(&file[kWidthOffset], uint16_t(side));
    putLe16(&file[kHeightOffset], uint16_t(side));
    Bytes texels = twiddle(samplePicture(side), side);
    file.insert(file.end(), texels.begin(), texels.end());
    return file;
}

Bytes sampleColourTexture(size_t side) {
    Bytes rings = samplePicture(side), rows;
    for (size_t y = 0; y < side; y++)
        for (size_t x = 0; x < side; x++) appendLe16(rows, rgb565(unsigned(x * 32 / side), unsigned(y * 64 / side), rings[x + y * side] >> 3));
    // Twiddle texel by texel: the low and high byte of each travel together.
    Bytes lo(side * side), hi(side * side);
    for (size_t i = 0; i < side * side; i++) lo[i] = rows[2 * i], hi[i] = rows[2 * i + 1];
    lo = twiddle(lo, side);
    hi = twiddle(hi, side);
    Bytes file = pvrtHeader(kRgb565, kTwiddledSquare, side, 2 * side * side);
    for (size_t i = 0; i < side * side; i++) file.push_back(lo[i]), file.push_back(hi[i]);
    return file;
}

Bytes sampleVqTexture(unsigned seed) {
    const size_t blocks = kVqSide / 2;
    Bytes file = pvrtHeader(kRgb565, kVq, kVqSide, kVqTextureSize - kPvrtHeaderSize);
    for (size_t k = 0; k < kVqCodebookEntries; k++)
        for (unsigned t = 0; t < 4; t++) appendLe16(file, rgb565(unsigned(k) + seed * 7, unsigned(k >> 2) + t * 9, seed + t * 5));
    Bytes indices = samplePicture(blocks);
    for (uint8_t& i : indices) i = uint8_t(i + seed * 31);
    indices = twiddle(indices, blocks);
    file.insert(file.end(), indices.begin(), indices.end());
    return file;
}

}  // namespace demo
