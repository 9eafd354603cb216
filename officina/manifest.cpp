#include "work_tree.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "container_kind.h"
#include "editable_form.h"
#include "json_names.h"
#include "json_split.h"
#include "member_reader.h"
#include "names.h"
#include "parallel.h"
#include "pool.h"

const char* const kManifestName = "officina.json";
const char* const kHiddenDir = ".officina";

std::string original_store(const std::string& path) { return std::string(kHiddenDir) + "/originali/" + path; }
std::string skeleton_store(const std::string& path) { return std::string(kHiddenDir) + "/scheletri/" + path + ".scheletro"; }
std::string text_store(const std::string& path) { return std::string(kHiddenDir) + "/testi/" + path + ".txt"; }
std::string palette_store(const std::string& path) { return std::string(kHiddenDir) + "/tavolozze/" + path + ".pvpl"; }

// A name the file system gave in bytes that are no UTF-8 (Linux allows
// any): kept whole as hex digits beside a readable form, so the rebuild
// finds the very file again.
json name_json(const std::string& s) {
    if (valid_utf8(s)) return s;
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : s) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return json{{"byte", hex}};
}

std::string name_from(const json& j) {
    if (j.is_string()) return j.get<std::string>();
    std::string hex = j.at("byte").get<std::string>(), out;
    if (hex.size() % 2 != 0) throw std::runtime_error("nome in esadecimale di lunghezza dispari");
    for (size_t i = 0; i < hex.size(); i += 2) out += (char)std::stoi(hex.substr(i, 2), nullptr, 16);
    return out;
}

namespace {

// The manifest's word for a node's kind: its container kind's, or "file".
const char* kind_word(NodeKind k) {
    const ContainerKind* c = container_kind(k);
    return c == nullptr ? "file" : c->word;
}

// offset: where a member lies in its container (null for a file of the origin).
json node_json(const Node& n, const uint64_t* offset) {
    json j;
    j["nome"] = name_json(n.name);
    j["percorso"] = name_json(n.path);
    j["genere"] = kind_word(n.kind);
    j["tipo"] = n.type;
    if (offset != nullptr) j["offset"] = *offset;
    j["dimensione"] = n.size;
    j["hash"] = n.hash;
    if (n.has_stored) {
        j["nome_archivio"] = name_json(n.stored_name);
        char date[48];
        snprintf(date, sizeof date, "%04u-%02u-%02u %02u:%02u:%02u", n.date[0], n.date[1], n.date[2], n.date[3],
                 n.date[4], n.date[5]);
        j["data"] = date;
    }
    if (n.kind != NodeKind::kFile) {
        const Layout& l = n.layout;
        json lay;
        lay["voci"] = l.sizes.size();
        lay["intestazione"] = l.header_size;
        lay["allineamento"] = l.alignment;
        if (l.has_names)
            lay["tabella_nomi"] = {{"puntatore", n.names_pointer}, {"offset", l.names_offset}, {"dimensione", l.names_size}};
        else
            lay["tabella_nomi"] = nullptr;
        j["disposizione"] = lay;
        if (!n.skeleton_hash.empty()) j["hash_scheletro"] = n.skeleton_hash;
        json members = json::array();
        for (size_t i = 0; i < n.members.size(); i++) members.push_back(node_json(n.members[i], &l.offsets[i]));
        j["membri"] = members;
    }
    if (n.form != FormKind::kNone) {
        j["forma"] = {{"genere", form_of(n.form)->word}, {"compresso", n.compressed}, {"tavolozza", n.has_palette}, {"hash", n.form_hash}};
        if (!n.palette_hash.empty()) j["forma"]["hash_tavolozza"] = n.palette_hash;
    }
    if (!n.note.empty()) j["nota"] = n.note;
    return j;
}

// A node's fields before a container's members.
void node_head(const json& j, Node* n, int depth) {
    if (depth > 64) throw std::runtime_error("annidamento eccessivo");
    n->name = name_from(j.at("nome"));
    n->path = name_from(j.at("percorso"));
    // A word this build does not know is a lie or a newer workbench's:
    // never taken for some other kind.
    std::string kind = j.at("genere").get<std::string>();
    const ContainerKind* container = container_named(kind);
    if (container != nullptr) n->kind = container->kind;
    else if (kind == "file") n->kind = NodeKind::kFile;
    else throw std::runtime_error(n->path + ": genere sconosciuto \"" + kind + "\"");
    n->type = j.at("tipo").get<std::string>();
    n->size = whole_number(j.at("dimensione"));
    n->hash = j.at("hash").get<std::string>();
    if (j.contains("nome_archivio")) {
        n->has_stored = true;
        n->stored_name = name_from(j.at("nome_archivio"));
        read_date(j.at("data").get<std::string>(), n);
    }
    if (n->kind != NodeKind::kFile) {
        const json& lay = j.at("disposizione");
        Layout& l = n->layout;
        l.file_size = n->size;
        l.header_size = whole_number(lay.at("intestazione"));
        l.alignment = whole_number(lay.at("allineamento"));
        const json& names = lay.at("tabella_nomi");
        if (!names.is_null()) {
            l.has_names = true;
            n->names_pointer = whole_number(names.at("puntatore"));
            l.names_offset = whole_number(names.at("offset"));
            l.names_size = whole_number(names.at("dimensione"));
        }
        n->skeleton_hash = j.value("hash_scheletro", std::string());
    }
}

void node_from(const json& j, Node* n, int depth);

// Member m of a container, and the offset the container's table gives it.
void member_from(const json& m, Node* n, uint64_t* offset, int depth) {
    node_from(m, n, depth);
    *offset = whole_number(m.at("offset"));
}

// The container's members against its table's count.
void count_members(const json& j, size_t n) {
    if (n != whole_number(j.at("disposizione").at("voci"))) throw std::runtime_error("membri e voci non corrispondono");
}

// A node's fields after a container's members.
void node_tail(const json& j, Node* n) {
    if (j.contains("forma")) {
        std::string form = j.at("forma").at("genere").get<std::string>();
        const EditableForm* f = form_named(form);
        if (f == nullptr) throw std::runtime_error(n->path + ": forma sconosciuta \"" + form + "\"");
        n->form = f->kind;
        n->compressed = j.at("forma").at("compresso").get<bool>();
        n->has_palette = j.at("forma").value("tavolozza", false);
        n->form_hash = j.at("forma").at("hash").get<std::string>();
        n->palette_hash = j.at("forma").value("hash_tavolozza", std::string());
    }
    if (j.contains("nota")) n->note = j.at("nota").get<std::string>();
}

void node_from(const json& j, Node* n, int depth) {
    node_head(j, n, depth);
    if (n->kind != NodeKind::kFile) {
        const json& members = j.at("membri");
        n->members.resize(members.size());
        for (size_t i = 0; i < members.size(); i++) {
            uint64_t offset = 0;
            member_from(members[i], &n->members[i], &offset, depth + 1);
            n->layout.offsets.push_back(offset);
            n->layout.sizes.push_back(n->members[i].size);
        }
        count_members(j, n->members.size());
    }
    node_tail(j, n);
}

// "voce N (path): ..." for what failed in entry i, named as the manifest
// spells it when it could be read that far.
std::string entry_failure(size_t i, const std::string& path, const std::string& what) {
    if (!path.empty() && what.compare(0, path.size(), path) == 0) return what;
    return "voce " + std::to_string(i + 1) + (path.empty() ? "" : " (" + path + ")") + ": " + what;
}

// The manifest's fields around its entries, in the order a failure is
// told; entries(j) takes the entries.  Throws what fails.
void read_top(const json& j, WorkTree* t, const std::function<void()>& entries) {
    t->version = (int)std::min<uint64_t>(whole_number(j.at("officina")), 1000000);
    if (t->version != 1) return;
    t->origin = name_from(j.at("origine"));
    t->single_file = j.at("origine_file").get<bool>();
    const uint64_t width = j.contains("larghezza_massima") ? whole_number(j.at("larghezza_massima")) : 0;
    if (width > 10000) throw std::runtime_error("larghezza_massima oltre 10000");
    t->max_width = (int)width;
    if (!j.at("file").is_array()) throw std::runtime_error("\"file\" non è un elenco");
    entries();
    if (j.contains("cartelle_vuote"))
        for (const json& f : j.at("cartelle_vuote")) t->empty_folders.push_back(name_from(f));
}

// The manifest read as one JSON document, entry after entry.
void read_whole(std::string_view text, WorkTree* t) {
    json j = json::parse(text);
    read_top(j, t, [&] {
        const json& files = j.at("file");
        t->files.resize(files.size());
        for (size_t i = 0; i < files.size(); i++) {
            try {
                node_from(files[i], &t->files[i], 0);
            } catch (const std::exception& e) {
                throw std::runtime_error(entry_failure(i, t->files[i].path, e.what()));
            }
        }
    });
}

// One entry of a manifest read in parts: the entry without its members,
// and its members in runs, each on a thread.
struct EntryParts {
    bool cut = false;  // the members read apart from the entry
    ArrayCut members;
    std::vector<uint64_t> offsets;
    std::vector<std::string> member_failures;
    std::string head_failure, count_failure, tail_failure;
    size_t close = 0;  // the array's closing bracket, after the last entry whose start was guessed
};

// Below some hundred kB a thread costs more than it saves.
const size_t kPartsFrom = 256u << 10;

// The entry without its members, or whole when they were not cut.
// @return false when it is no JSON object.
bool read_entry(std::string_view text, std::pair<size_t, size_t> at, EntryParts* e, Node* n) {
    json j;
    if (!e->cut) {
        if (!parse_element(text, at, &j)) return false;
        try {
            node_from(j, n, 0);
        } catch (const std::exception& x) {
            e->head_failure = x.what();
        }
        return true;
    }
    j = json::parse(without_elements(text, at.first, at.second, e->members), nullptr, false);
    if (!j.is_object()) return false;
    try {
        node_head(j, n, 0);
    } catch (const std::exception& x) {
        e->head_failure = x.what();
        return true;
    }
    // Each is told only when nothing before it failed: see first_failure.
    try {
        if (n->kind != NodeKind::kFile) count_members(j, e->members.elements.size());
    } catch (const std::exception& x) {
        e->count_failure = x.what();
    }
    try {
        node_tail(j, n);
    } catch (const std::exception& x) {
        e->tail_failure = x.what();
    }
    return true;
}

// The first failure of entry e, as reading it whole would meet it.
std::string first_failure(const EntryParts& e, const Node& n) {
    if (!e.head_failure.empty()) return e.head_failure;
    if (n.kind != NodeKind::kFile && e.cut)
        for (const std::string& f : e.member_failures)
            if (!f.empty()) return f;
    if (!e.count_failure.empty()) return e.count_failure;
    return e.tail_failure;
}

// Members [first, last) of a cut entry.  @return false when one is no
// JSON object.
bool read_members(std::string_view text, EntryParts* e, Node* n, size_t first, size_t last) {
    MemberReader plain;
    for (size_t m = first; m < last; m++) {
        if (plain.read(text, e->members.elements[m], &n->members[m], &e->offsets[m])) continue;
        n->members[m] = Node();
        e->offsets[m] = 0;
        json j;
        if (!parse_element(text, e->members.elements[m], &j)) return false;
        try {
            member_from(j, &n->members[m], &e->offsets[m], 1);
        } catch (const std::exception& x) {
            e->member_failures[m] = x.what();
        }
    }
    return true;
}

// One entry at [at.first, at.second): its members cut apart when there are
// many, and read in runs on the pool beside the entry itself.  With a
// guessed start (next: where the next entry is guessed to begin, or npos
// for the last), the entry is first checked to end there; *odd tells
// when it does not.
void read_parts(std::string_view text, std::pair<size_t, size_t> at, EntryParts* e, Node* n, Pool& pool,
                Pool::Group* g, std::atomic<bool>* odd, const size_t* next = nullptr) {
    try {
        e->cut = cut_array(text, at.first, at.second, "membri", &e->members) && e->members.elements.size() > kMembersATask;
        if (next != nullptr) {
            if (!ends_before(text, e->members.end, *next, &e->close)) {
                *odd = true;
                return;
            }
            at.second = e->members.end;
        }
        if (e->cut) {
            const size_t count = e->members.elements.size();
            n->members.resize(count);
            e->offsets.resize(count);
            e->member_failures.resize(count);
            for (size_t m = 0; m < count; m += kMembersATask)
                pool.run(g, [text, e, n, m, count, odd] {
                    try {
                        if (!*odd && !read_members(text, e, n, m, std::min(count, m + kMembersATask))) *odd = true;
                    } catch (const std::exception&) {
                        *odd = true;  // memory ran out: reading it whole says so
                    }
                });
        }
        if (!read_entry(text, at, e, n)) *odd = true;
    } catch (const std::exception&) {
        *odd = true;
    }
}

// What the entries were read into; deques, so that what a task was given
// stays in place as more are added.
struct Entries {
    std::deque<EntryParts> parts;
    std::deque<Node> nodes;
    ArrayCut top;
    std::string rest;  // the text with the list of entries empty
};

// The entries at the starts guess_elements finds, all of them on the pool
// at once.  @return false when a guess did not hold.
bool read_guessed(std::string_view text, Pool& pool, Entries* out) {
    std::vector<size_t> starts;
    if (!guess_elements(text, "file", &out->top.open, &starts)) return false;
    const size_t n = starts.size();
    out->parts.resize(n);
    out->nodes.resize(n);
    std::atomic<bool> odd{false};
    Pool::Group g;
    try {
        for (size_t k = 0; k < n; k++) {
            EntryParts* e = &out->parts[k];
            Node* node = &out->nodes[k];
            const std::pair<size_t, size_t> at(starts[k], k + 1 < n ? starts[k + 1] : text.size());
            const size_t next = k + 1 < n ? starts[k + 1] : std::string_view::npos;
            pool.run(&g, [text, at, next, e, node, &pool, &g, &odd] { read_parts(text, at, e, node, pool, &g, &odd, &next); });
        }
    } catch (const std::bad_alloc&) {
        odd = true;
    }
    pool.wait(&g);
    if (odd) return false;
    out->top.close = out->parts.back().close;
    // The rest scanned as the whole would be: the one array under the key,
    // just where it was guessed.
    out->rest = without_elements(text, 0, text.size(), out->top);
    ArrayCut again;
    return cut_array(out->rest, 0, out->rest.size(), "file", &again) && again.open == out->top.open &&
           again.close == again.open + 1;
}

// The entries found by one scan of the text, each read on the pool as
// soon as the scan has found its end.  @return false when the text is not
// as cut.
bool read_scanned(std::string_view text, Pool& pool, Entries* out) {
    std::atomic<bool> odd{false};
    Pool::Group g;
    const bool cut = cut_array(text, 0, text.size(), "file", &out->top, [&](std::pair<size_t, size_t> at) {
        try {
            out->parts.emplace_back();
            out->nodes.emplace_back();
            EntryParts* e = &out->parts.back();
            Node* n = &out->nodes.back();
            pool.run(&g, [text, at, e, n, &pool, &g, &odd] { read_parts(text, at, e, n, pool, &g, &odd); });
        } catch (const std::bad_alloc&) {
            odd = true;
        }
    });
    pool.wait(&g);
    if (!cut || odd || out->parts.size() != out->top.elements.size()) return false;
    out->rest = without_elements(text, 0, text.size(), out->top);
    return true;
}

// The manifest read with its entries, and each big entry's members, cut
// apart (json_split.h says why the parts mean what the whole does) and
// read on the pool.  @return false when the text is not as cut: the
// caller reads it whole, which refuses it with the message of one JSON
// parse.
bool read_in_parts(std::string_view text, WorkTree* t, Pool& pool) {
    Entries in;
    if (!read_guessed(text, pool, &in)) {
        in = Entries();
        if (!read_scanned(text, pool, &in)) return false;
    }
    json rest = json::parse(in.rest, nullptr, false);
    const auto at = rest.is_object() ? rest.find("file") : rest.end();
    if (at == rest.end() || !at->is_array() || !at->empty()) return false;
    read_top(rest, t, [&] {
        t->files.reserve(in.nodes.size());
        for (size_t k = 0; k < in.nodes.size(); k++) {
            t->files.push_back(std::move(in.nodes[k]));
            Node& node = t->files.back();
            std::string failed = first_failure(in.parts[k], node);
            if (!failed.empty()) throw std::runtime_error(entry_failure(k, node.path, failed));
            if (node.kind == NodeKind::kFile) node.members.clear();
            if (!in.parts[k].cut || node.kind == NodeKind::kFile) continue;
            for (size_t m = 0; m < node.members.size(); m++) {
                node.layout.offsets.push_back(in.parts[k].offsets[m]);
                node.layout.sizes.push_back(node.members[m].size);
            }
        }
    });
    return true;
}

}  // namespace

std::string manifest_write(const WorkTree& t, std::string* out) {
    json j;
    j["officina"] = t.version;
    j["origine"] = name_json(t.origin);
    j["origine_file"] = t.single_file;
    j["larghezza_massima"] = t.max_width;
    json files = json::array();
    for (const Node& n : t.files) files.push_back(node_json(n, nullptr));
    j["file"] = files;
    if (!t.empty_folders.empty()) {
        json folders = json::array();
        for (const std::string& f : t.empty_folders) folders.push_back(name_json(f));
        j["cartelle_vuote"] = folders;
    }
    try {
        *out = j.dump(1, '\t') + "\n";
    } catch (const std::exception&) {
        // A note that quotes a name of no UTF-8.
        *out = j.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
    }
    return "";
}

namespace {

// In parts on the pool, or whole on the caller's thread.
std::string read_manifest(std::string_view text, WorkTree* t, Pool& pool, bool in_parts) {
    *t = WorkTree();
    try {
        if (!in_parts || pool.size() == 1 || !read_in_parts(text, t, pool)) {
            *t = WorkTree();
            read_whole(text, t);
        }
        if (t->version != 1) {
            t->files.clear();
            return "versione del formato non supportata";
        }
    } catch (const std::exception& e) {
        return std::string("manifesto illeggibile: ") + e.what();
    }
    return "";
}

}  // namespace

std::string manifest_read(std::string_view text, WorkTree* t, Pool& pool) {
    return read_manifest(text, t, pool, text.size() >= kPartsFrom);
}

std::string manifest_read(std::string_view text, WorkTree* t, unsigned threads) {
    if (threads == 0) return manifest_read(text, t, text.size() < kPartsFrom ? 1u : all_cores());
    Pool pool((int)threads);
    return read_manifest(text, t, pool, true);
}
