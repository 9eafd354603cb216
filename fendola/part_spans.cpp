#include "part_spans.h"

#include <cstring>

#include "part_plan.h"
#include "split_layout.h"

int fendola_part_spans(const unsigned char* data, size_t n, int search, std::vector<PartSpan>* out) {
    out->clear();
    MemorySource src(data, n);
    const SplitSearch mode = search ? SplitSearch::kSearchUnknown : SplitSearch::kHeadersOnly;
    return walk_parts(&src, n, mode, [out](unsigned long, uint64_t pos, const PartPlan& plan) {
        out->push_back(PartSpan{pos, plan.size});
        return plan.result;
    });
}

uint64_t fendola_first_end(const unsigned char* data, size_t n) {
    if (n >= kL62cHeaderSize && memcmp(data, kL62cTag, kTagSize) == 0)
        return kL62cHeaderSize + (uint64_t)read_le32(data + kL62cLengthOffset);
    if (n >= kGbixHeaderSize && memcmp(data, kGbixTag, kTagSize) == 0)
        return kGbixHeaderSize + (uint64_t)read_le32(data + kGbixLengthOffset);
    return 0;
}
