#include "part_spans.h"

#include "part_plan.h"

int fendola_part_spans(const unsigned char* data, size_t n, int search, std::vector<PartSpan>* out) {
    out->clear();
    MemorySource src(data, n);
    const SplitSearch mode = search ? SplitSearch::kSearchUnknown : SplitSearch::kHeadersOnly;
    return walk_parts(&src, n, mode, [out](unsigned long, uint64_t pos, const PartPlan& plan) {
        out->push_back(PartSpan{pos, plan.size});
        return plan.result;
    });
}
