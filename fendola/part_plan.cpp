#include "part_plan.h"

#include <cstring>

#include "split_layout.h"

namespace {

// The part of a resource with a header of header bytes and a body of
// length bytes, at pos with avail bytes of input from there.
PartPlan resource(PartKind kind, uint64_t header, int64_t length, uint64_t avail) {
    PartPlan plan;
    plan.kind = kind;
    plan.header = header;
    const uint64_t body = length > 0 ? (uint64_t)length : 0;
    if (header + body <= avail) {
        plan.size = header + body;
        return plan;
    }
    // The body chunk that runs past the input fails whole: the chunks
    // before it are all that is written.
    plan.size = header + (avail - header) / kChunkSize * kChunkSize;
    plan.result = kSplitReadError;
    return plan;
}

// An unrecognised part: to the end of the input, or with search up to the
// first header from its fifth byte on.
PartPlan unknown(ByteSource* src, uint64_t pos, uint64_t total, SplitSearch search) {
    PartPlan plan;
    plan.kind = PartKind::kUnknown;
    plan.header = kTagSize;
    plan.size = total - pos;
    if (search == SplitSearch::kHeadersOnly) return plan;
    // Windows overlap by three bytes, so that a header across two of them
    // is seen whole in the second.
    for (uint64_t at = pos + kTagSize; total - at >= kTagSize; at += kWindowSize - (kTagSize - 1)) {
        const size_t want = total - at < kWindowSize ? (size_t)(total - at) : kWindowSize;
        size_t got = 0;
        const unsigned char* p = src->view(at, want, &got);
        const size_t i = find_tag(p, got);
        if (i < got) {
            plan.size = at + i - pos;
            return plan;
        }
        if (got < want) {
            plan.size = at - pos;
            plan.result = kSplitReadError;
            return plan;
        }
        if (want < kWindowSize) break;
    }
    return plan;
}

}  // namespace

size_t find_tag(const unsigned char* p, size_t n) {
    if (n < kTagSize) return n;
    for (size_t i = 0; i + kTagSize <= n; i++) {
        const unsigned char c = p[i];
        if ((c == 'L' || c == 'G') && is_known_tag(p + i)) return i;
    }
    return n;
}

PartPlan plan_part(ByteSource* src, uint64_t pos, uint64_t total, SplitSearch search) {
    const uint64_t avail = total - pos;
    size_t got = 0;
    const unsigned char* head = src->view(pos, kGbixHeaderSize, &got);
    if (got < kTagSize) return PartPlan{};
    const bool l62c = memcmp(head, kL62cTag, kTagSize) == 0;
    if (!l62c && memcmp(head, kGbixTag, kTagSize) != 0) return unknown(src, pos, total, search);

    const PartKind kind = l62c ? PartKind::kL62c : PartKind::kGbix;
    const size_t header = l62c ? kL62cHeaderSize : kGbixHeaderSize;
    if (got < header) {
        // The header itself is cut short: the part is made, and stays empty.
        PartPlan plan;
        plan.kind = kind;
        plan.result = kSplitReadError;
        return plan;
    }
    return resource(kind, header, body_length(head + (l62c ? kL62cLengthOffset : kGbixLengthOffset)), avail);
}
