// Where a script file keeps its script block, and the stanza table in it.
// Both directions locate the block here, in the file's bytes in memory, so
// they bound it the same way.
#ifndef SCRIBANT_SCRIPT_BLOCK_H
#define SCRIBANT_SCRIPT_BLOCK_H

#include <cstddef>

// The block's place in the file: the words at 120 (size) and 124 (offset).
struct BlockSpan {
    size_t offset;
    size_t size;
};

// Reads the two words; the block must lie inside the file.
// @return kOk, or kFileFailed when the file is too short for the words or
//         the block does not fit it.
int block_locate(const unsigned char* file, size_t n, BlockSpan* out);

// A located block as the dumper reads it (a view into the file's bytes).
struct ScriptBlock {
    const unsigned char* data;
    size_t size;
    size_t textStart;  // the header word: where the text area begins
    size_t textLen;    // size - textStart
    size_t stanzas;    // (header word - 8) / 4
};

// Locates the block and checks its header word: at least 8, a multiple of 4
// and no larger than the block, so the whole stanza table lies inside it.
// @return kOk or kFileFailed.
int block_view(const unsigned char* file, size_t n, ScriptBlock* out);

// Stanza k (k < stanzas): its entry (label bytes first) and its extent in the
// text area.  Both ends are clamped to the text area; a start beyond the end
// gives an empty stanza.
const unsigned char* block_entry(const ScriptBlock* b, size_t k);
void block_extent(const ScriptBlock* b, size_t k, size_t* start, size_t* end);

#endif
