// Shared pieces of the fuzz harnesses: the workers run on memory, their
// dump text goes through a file in a private scratch directory.
#ifndef SCRIBANT_B4_FUZZ_IO_H
#define SCRIBANT_B4_FUZZ_IO_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include "block_layout.h"
#include "dumper.h"
#include "fuzz_scratch.h"
#include "inserter.h"

namespace b4fuzz {

// Dumps block into *text (as read back in text mode: CR LF as line feed).
inline b4::B4Result dump(const std::string& block, b4::TargetList* t, std::string* text) {
    vt::InScratch scratch("scribant_b4");
    FILE* f = fopen("dump.txt", "w+b");
    if (f == nullptr) abort();
    b4::B4Result r = b4::dump_block(reinterpret_cast<const unsigned char*>(block.data()), block.size(), t, f);
    rewind(f);
    text->clear();
    int c;
    while ((c = getc(f)) != EOF) {
        if (c == '\r') continue;  // the dumper writes CR only before LF
        *text += (char)c;
    }
    fclose(f);
    return r;
}

// The text as the insert worker reads it from disk: CR LF as one line feed,
// a byte 1A ending it.
inline std::string as_read(const std::string& disk) {
    std::string s;
    for (size_t i = 0; i < disk.size() && disk[i] != '\x1A'; i++)
        if (!(disk[i] == '\r' && i + 1 < disk.size() && disk[i + 1] == '\n')) s += disk[i];
    return s;
}

// Encodes text into *block, sized as the insert worker sizes it.
inline b4::B4Result insert(const std::string& text, b4::PendingTable* p, std::string* block) {
    size_t cap = b4::kMaxTableSize + text.size();
    block->assign(cap, '\0');
    size_t len = 0;
    b4::B4Result r = b4::encode_block(text.data(), text.size(), reinterpret_cast<unsigned char*>(&(*block)[0]), cap, p,
                                      &len, nullptr);
    if (r == b4::kB4Ok && len > cap) abort();
    block->resize(r == b4::kB4Ok ? len : 0);
    return r;
}

}  // namespace b4fuzz

#endif
