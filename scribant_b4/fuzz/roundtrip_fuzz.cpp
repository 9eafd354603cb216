// Dump, insert the unchanged dump text, dump again: after that one pass the
// dump text is a fixed point of insert-then-dump.  One kind of block needs a
// second pass: a stanza whose last unit is a 17 shown as "{17}" (its next
// byte, past the stanza, made no text element) or an instruction cut short
// by the end of the block, when the new layout puts a different byte after
// it (fill, or another stanza's first byte) that completes an instruction
// running past the stanza's end.  The next pass stores that instruction
// whole inside its stanza, and from then on nothing changes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_io.h"

static b4::TargetList targets;
static b4::PendingTable pending;

namespace {

// Laid out one after another, the stanzas of a dump may need more room than
// the 16-bit positions give; refusing them is the inserter's answer.
bool beyond_limits(b4::B4Result r) { return r == b4::kB4RefTooFar || r == b4::kB4StanzaTooFar; }

// One pass: insert text, dump the block into *next.
// @return false when the inserter refused the text for its 16-bit limits.
bool pass(const std::string& text, std::string* next) {
    std::string block;
    b4::B4Result r = b4fuzz::insert(text, &pending, &block);
    if (beyond_limits(r)) return false;
    if (r != b4::kB4Ok) abort();  // a dumper's text always inserts
    if (b4fuzz::dump(block, &targets, next) != b4::kB4Ok) abort();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string x(reinterpret_cast<const char*>(data), size);
    std::string d1, d2, d3, d4;
    if (b4fuzz::dump(x, &targets, &d1) != b4::kB4Ok) return 0;
    if (!pass(d1, &d2) || !pass(d2, &d3) || d3 == d2) return 0;
    if (!pass(d3, &d4)) return 0;
    if (d4 != d3) abort();
    return 0;
}
