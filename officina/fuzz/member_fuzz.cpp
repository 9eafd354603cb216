// One member of a large archive's entry in a manifest, the input as its
// text: read on one thread (every member a document) and on several (the
// plain members straight from the parser's events), the outcome is the
// same: the message, or every field of the tree.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>

#include "json_split.h"
#include "work_tree.h"

namespace {

const size_t kMembers = 80;  // enough for the entry's members to be read in runs

std::string g_head, g_tail;  // the manifest around member kAt
const size_t kAt = 70;

std::string sample_manifest() {
    WorkTree t;
    t.origin = "gioco";
    Node a;
    a.name = a.path = "dati.afs";
    a.kind = NodeKind::kAfs;
    a.type = "afs";
    a.hash = "0123456789abcdef0123456789abcdef";
    a.layout.header_size = a.layout.alignment = 2048;
    for (size_t k = 0; k < kMembers; k++) {
        Node m;
        m.name = "m" + std::to_string(k) + ".bin";
        m.path = a.path + "/" + m.name;
        m.size = 10;
        m.hash = a.hash;
        m.has_stored = k % 2 == 0;
        m.stored_name = m.name;
        m.date = {2001, 2, 3, 4, 5, 6};
        if (k % 3 == 0) {
            m.form = FormKind::kScript;
            m.compressed = true;
            m.form_hash = a.hash;
        }
        a.layout.offsets.push_back(2048 * (k + 1));
        a.layout.sizes.push_back(m.size);
        a.members.push_back(m);
    }
    a.size = a.layout.file_size = 2048 * (kMembers + 1);
    t.files.push_back(a);
    std::string s;
    manifest_write(t, &s);
    return s;
}

bool same(const Node& a, const Node& b) {
    auto fields = [](const Node& n) {
        return std::tie(n.name, n.path, n.kind, n.type, n.size, n.hash, n.layout.offsets, n.layout.sizes, n.has_stored,
                        n.stored_name, n.date, n.form, n.compressed, n.has_palette, n.form_hash, n.palette_hash, n.note);
    };
    if (fields(a) != fields(b) || a.members.size() != b.members.size()) return false;
    for (size_t i = 0; i < a.members.size(); i++)
        if (!same(a.members[i], b.members[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string s = sample_manifest();
    ArrayCut top, members;
    if (!cut_array(s, 0, s.size(), "file", &top) || top.elements.size() != 1 ||
        !cut_array(s, top.elements[0].first, top.elements[0].second, "membri", &members) || members.elements.size() != kMembers)
        abort();
    g_head = s.substr(0, members.elements[kAt].first);
    g_tail = s.substr(members.elements[kAt].second);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = g_head + std::string(reinterpret_cast<const char*>(data), size) + g_tail;
    WorkTree one, many;
    const std::string read_one = manifest_read(text, &one, 1), read_many = manifest_read(text, &many, 3);
    if (read_one != read_many) abort();
    if (read_one.empty() && (one.files.size() != many.files.size() || !same(one.files[0], many.files[0]))) abort();
    return 0;
}
