// VCDIFF deltas (RFC 3284): a target file as copies from a source file and
// from itself plus the bytes that are new.
//
// The encoder writes what every VCDIFF decoder reads: the default code
// table, no secondary compression, no checksums, the whole source file as
// the source segment of every window, the target in windows of kVcdWindow
// bytes.  The decoder also reads the per-window Adler-32 checksum and the
// application header of a widespread encoder, and windows whose segment is
// earlier output (VCD_TARGET).  Neither throws; both return 0, or -1 with
// an Italian message in *why.
#ifndef VCDIFF_VCDIFF_H
#define VCDIFF_VCDIFF_H

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kVcdWindow = 8u << 20;               // target bytes per window the encoder writes
constexpr uint64_t kVcdMaxWindow = 64u << 20;         // the largest window the decoder takes
constexpr uint64_t kVcdMaxFile = 0xFFFFFFFFull;       // source and target files: 4 GiB
constexpr uint64_t kVcdMaxTargetSegment = 64u << 20;  // earlier output a VCD_TARGET window reads

// Bytes in: up to n bytes into buf.  @return how many (fewer only at the
// end), or -1 when the read failed.
struct VcdReader {
    long long (*read)(void* ctx, void* buf, size_t n);
    void* ctx;
};
// Bytes out.  @return 0, or -1 when the write failed.
struct VcdWriter {
    int (*write)(void* ctx, const void* data, size_t n);
    void* ctx;
};
// The output written so far, read again for a VCD_TARGET window.
// @return 0 when all n bytes from pos were read.
struct VcdReadBack {
    int (*read_at)(void* ctx, uint64_t pos, void* buf, size_t n);
    void* ctx;
};

// Writes the delta that makes target (read to its end, at most kVcdMaxFile
// bytes) from source.  Memory: the source's index (about four bytes per
// source byte, at most 16 MiB) and one window's buffers and index.
int vcdiff_encode(const uint8_t* source, uint64_t source_size, VcdReader target, VcdWriter out, std::string* why);

// Applies a delta read from `delta` to source, writing at most max_target
// bytes to out.  back may be null: a VCD_TARGET window is then refused.
int vcdiff_decode(const uint8_t* source, uint64_t source_size, VcdReader delta, VcdWriter out, const VcdReadBack* back,
                  uint64_t max_target, std::string* why);

#endif
