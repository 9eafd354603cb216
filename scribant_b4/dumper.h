// The dump operation: a bare script block to dump text of format "0.1b4".
#ifndef SCRIBANT_B4_DUMPER_H
#define SCRIBANT_B4_DUMPER_H

#include <cstddef>
#include <cstdio>

#include "result.h"
#include "target_list.h"

namespace b4 {

// Takes the source (a bare script block, opened for binary reading) and the
// destination dump text (opened in binary mode; written as text, CR LF).
// @return kB4Ok; kB4ReadFailed when the source cannot be positioned or read
// whole, is empty or shorter than its header word; kB4NoMemory; or a result
// of dump_block.  Nothing is written
// before the block has been read and its stanza table checked.
B4Result VEST_dumpa(FILE* src, FILE* dst);

// Writes the dump text of the block (len bytes, the whole file) to dst,
// numbering pointers from 0 in t, which it clears first.
// @return kB4Ok; kB4ReadFailed (no header word); kB4TableOutsideFile (the
// entries, with the start field after the last one, do not lie inside the
// block); kB4TooManyStanzas (numStanze above FFFF); kB4TooManyPointers (a
// pointer past number FFFF); kB4WriteFailed.
B4Result dump_block(const unsigned char* block, size_t len, TargetList* t, FILE* dst);

// Writes one stanza element: the start tag with the entry's label, the units
// from start to end (offsets in the text area of areaLen bytes, which runs
// to the end of the block) and the end tag.  Operands are taken as they
// come, also past end; an instruction cut short by the end of the block is
// shown byte by byte through the character table.
// @return kB4Ok, kB4TooManyPointers or kB4WriteFailed.
B4Result VEST_dumpaTesto(FILE* dst, const unsigned char* area, size_t areaLen, size_t start, size_t end,
                         const unsigned char* entry, TargetList* t);

}  // namespace b4

#endif
