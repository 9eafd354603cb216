#include "pvr_convert.h"

#include <cstdlib>
#include <cstring>

#include "platform.h"
#include "twiddle.h"

namespace {

constexpr size_t kHeaderSize = 32;
constexpr size_t kWidthOffset = 28;
constexpr size_t kHeightOffset = 30;

unsigned readLe16(const unsigned char* p) { return (unsigned)p[0] | ((unsigned)p[1] << 8); }

bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

int VEST_convertiPVR(FILE* src, FILE* dst, int direction, int* side) {
    if (fseek(src, 0, SEEK_END) != 0) return kPvrReadFailed;
    long fileLength = ftell(src);
    if (fileLength < 0 || fseek(src, 0, SEEK_SET) != 0) return kPvrReadFailed;
    unsigned char header[kHeaderSize];
    if (fread(header, 1, kHeaderSize, src) != kHeaderSize) return kPvrReadFailed;

    unsigned width = readLe16(header + kWidthOffset);
    if (width != readLe16(header + kHeightOffset)) return kPvrUnsupported;
    if (plat_fwrite(header, 1, kHeaderSize, dst) != kHeaderSize) return kPvrWriteFailed;

    int s = (int)(short)width;
    if (s == 0) return kPvrZeroSide;
    // Only power-of-two sides have a complete twiddled order; for any other
    // side (a negative one included) halving would leave texels unvisited.
    if (!isPowerOfTwo(s)) return kPvrUnsupported;

    size_t dataLength = (size_t)fileLength - kHeaderSize;
    size_t texels = (size_t)s * (size_t)s;
    // A shorter data part lacks texels of the square: the source is incomplete.
    if (dataLength < texels) return kPvrReadFailed;

    unsigned char* in = static_cast<unsigned char*>(malloc(dataLength));
    if (in == nullptr) return kPvrNoMemory;
    if (fread(in, 1, dataLength, src) != dataLength) {
        free(in);
        return kPvrReadFailed;
    }
    unsigned char* out = static_cast<unsigned char*>(malloc(dataLength));
    if (out == nullptr) {
        free(in);
        return kPvrNoMemory;
    }

    TwiddleState st = {s, in, out, 0};
    VEST_twiddle(st, 0, 0, s, direction == 0 ? kTwiddledToRaw : kRawToTwiddled);
    // Bytes past the square are no texels of it; they travel unchanged so
    // that nothing of the file is lost.
    memcpy(out + texels, in + texels, dataLength - texels);
    free(in);

    size_t written = plat_fwrite(out, 1, dataLength, dst);
    free(out);
    if (written != dataLength) return kPvrWriteFailed;
    *side = s;
    return kPvrOk;
}
