// Reading the script block of a script file and the stanza table in it.
#ifndef SCRIBANT_SCRIPT_BLOCK_H
#define SCRIBANT_SCRIPT_BLOCK_H

#include <cstddef>
#include <cstdio>

struct ScriptBlock {
    unsigned char* data;  // the whole block (owned: block_free)
    size_t size;
    size_t textStart;     // the header word: where the text area begins
    size_t textLen;       // size - textStart
    size_t stanzas;       // (header word - 8) / 4
};

// Reads the block located by the words at 120 and 124 of the script file.
// The block must lie inside the file (checked before anything is
// allocated); its header word must be at least 8, a multiple of 4 and no
// larger than the block, so that the whole stanza table lies in the buffer.
// @return kOk; kFileFailed when a seek or read fails, the block does not fit
//         the file or its header word is unusable; kAllocFailed.
int block_read(FILE* f, ScriptBlock* out);
void block_free(ScriptBlock* b);

// Stanza k (k < stanzas): its entry (label bytes first) and its extent in the
// text area.  Both ends are clamped to the text area; a start beyond the end
// gives an empty stanza.
const unsigned char* block_entry(const ScriptBlock* b, size_t k);
void block_extent(const ScriptBlock* b, size_t k, size_t* start, size_t* end);

#endif
