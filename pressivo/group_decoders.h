// The ways this build can decode runs of whole groups, one per instruction
// set, all giving the same bytes.  The expander takes the fastest one the
// processor runs, chosen at each expansion; tests run each.
#ifndef PRESSIVO_GROUP_DECODERS_H
#define PRESSIVO_GROUP_DECODERS_H

#include <cstddef>

struct GroupDecoder {
    const char* name;
    // Decodes count groups of nine bytes at groups, every item of each,
    // into out: the 64 bytes before out are the history, and there is
    // room for 64 bytes past the last byte produced (bytes stored there
    // are no part of the output).  @return the bytes produced.
    size_t (*decode)(unsigned char* out, const unsigned char* groups, size_t count);
};

// The decoders the processor running now has the instructions for: the
// portable one first, each later one faster.  @return how many.
size_t runnable_group_decoders(const GroupDecoder* decoders[], size_t room);
const GroupDecoder& fastest_group_decoder();

extern const GroupDecoder kPortableDecoder;
#if PRESSIVO_X86_PATHS
extern const GroupDecoder kVbmiDecoder;
#endif

#endif
