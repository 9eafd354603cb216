#include "pvr_convert.h"

#include <cstdlib>
#include <cstring>

#include "platform.h"
#include "twiddle.h"
#include "vest/bytes.h"

namespace {

constexpr size_t kHeaderSize = 32;
constexpr size_t kWidthOffset = 28;
constexpr size_t kHeightOffset = 30;

bool is_power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

int VEST_convertiPVR(FILE* src, FILE* dst, TwiddleDirection direction, int* side) {
    const long long file_length = plat_seek_end(src);
    if (file_length < 0 || fseek(src, 0, SEEK_SET) != 0) return kPvrReadFailed;
    unsigned char header[kHeaderSize];
    if (fread(header, 1, kHeaderSize, src) != kHeaderSize) return kPvrReadFailed;

    uint32_t width = read_le16(header + kWidthOffset);
    if (width != read_le16(header + kHeightOffset)) return kPvrUnsupported;
    if (plat_fwrite(header, 1, kHeaderSize, dst) != kHeaderSize) return kPvrWriteFailed;

    int s = (int)(short)width;
    if (s == 0) return kPvrZeroSide;
    // Only power-of-two sides have a complete twiddled order; for any other
    // side (a negative one included) halving would leave texels unvisited.
    if (!is_power_of_two(s)) return kPvrUnsupported;

    size_t data_length = (size_t)file_length - kHeaderSize;
    size_t texels = (size_t)s * (size_t)s;
    // A shorter data part lacks texels of the square: the source is incomplete.
    if (data_length < texels) return kPvrReadFailed;

    unsigned char* in = static_cast<unsigned char*>(malloc(data_length));
    if (in == nullptr) return kPvrNoMemory;
    if (fread(in, 1, data_length, src) != data_length) {
        free(in);
        return kPvrReadFailed;
    }
    unsigned char* out = static_cast<unsigned char*>(malloc(data_length));
    if (out == nullptr) {
        free(in);
        return kPvrNoMemory;
    }

    TwiddleState st = {s, in, out, 0};
    VEST_twiddle(st, 0, 0, s, direction);
    // Bytes past the square are no texels of it; they travel unchanged so
    // that nothing of the file is lost.
    memcpy(out + texels, in + texels, data_length - texels);
    free(in);

    size_t written = plat_fwrite(out, 1, data_length, dst);
    free(out);
    if (written != data_length) return kPvrWriteFailed;
    *side = s;
    return kPvrOk;
}
