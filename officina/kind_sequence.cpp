// The kind of resources one after another, as the splitter cuts them: a
// file that begins with one whose own length ends before the file does
// becomes a folder of its parts, written again one after another.
#include "container_kind.h"
#include "work_limits.h"
#include "member_type.h"
#include "part_spans.h"
#include "regions.h"

namespace {

Opening open(const unsigned char* d, size_t n, int type, bool deep, Opened* out, std::string*) {
    if ((type != kTypeL62c && type != kTypeGbixPvr) || deep) return Opening::kNotMine;
    const uint64_t first = fendola_first_end(d, n);
    if (first == 0 || first >= n) return Opening::kNotMine;
    std::vector<PartSpan> spans;
    if (fendola_part_spans(d, n, 1, &spans) != 0 || spans.size() < 2 || spans.size() > kMaxMembers)
        return Opening::kNotMine;
    Layout& l = out->layout;
    l = Layout();
    l.file_size = n;
    l.header_size = spans[0].offset;
    for (const PartSpan& s : spans) {
        l.offsets.push_back(s.offset);
        l.sizes.push_back(s.size);
    }
    if (!layout_check(l).empty()) return Opening::kNotMine;
    l.alignment = layout_alignment(l);
    return Opening::kOpened;
}

std::string table(const Node& n) {
    return n.layout.has_names ? n.path + ": solo un archivio AFS ha una tabella dei nomi" : "";
}

std::string check(const Node& n, uint64_t skeleton) { return regions_check(n, skeleton, table); }

Failure write(KindWriter& w, const Node& n, Prep* p) { return regions_write(w, n, p, nullptr); }

}  // namespace

extern const ContainerKind kSequenceKind = {NodeKind::kSequence, "sequenza", "file di più risorse", true, false, true,
                                            open, check, regions_plan, write, regions_read_back};
