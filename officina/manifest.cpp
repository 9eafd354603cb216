#include "work_tree.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "container_kind.h"
#include "editable_form.h"
#include "json_names.h"
#include "json_split.h"
#include "names.h"
#include "parallel.h"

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

void node_from(const json& j, Node* n, int depth) {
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
        unsigned d[6] = {};
        (void)sscanf(j.at("data").get<std::string>().c_str(), "%u-%u-%u %u:%u:%u", &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]);
        for (int k = 0; k < 6; k++) n->date[k] = (uint16_t)d[k];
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
        const json& members = j.at("membri");
        n->members.resize(members.size());
        for (size_t i = 0; i < members.size(); i++) {
            node_from(members[i], &n->members[i], depth + 1);
            l.offsets.push_back(whole_number(members[i].at("offset")));
            l.sizes.push_back(n->members[i].size);
        }
        if (l.sizes.size() != whole_number(lay.at("voci"))) throw std::runtime_error("membri e voci non corrispondono");
    }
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

std::string manifest_read(const std::string& text, WorkTree* t, unsigned threads) {
    *t = WorkTree();
    // Below some hundred kB a thread costs more than it saves.
    if (threads == 0) threads = text.size() < (256u << 10) ? 1 : all_cores();
    std::vector<std::string> failures;
    bool listed = false;
    auto begin = [&](size_t n) {
        t->files.assign(n, Node());
        failures.assign(n, std::string());
        listed = true;
    };
    // Nearly all of a big manifest is its entries: each is parsed and taken
    // apart on a thread of its own; what fails is told below, in order.
    auto take = [&](size_t i, const json& entry) {
        try {
            node_from(entry, &t->files[i], 0);
        } catch (const std::exception& e) {
            // The entry named as the manifest spells it, when it can be read at all.
            std::string what = e.what();
            const std::string& path = t->files[i].path;
            if (path.empty() || what.compare(0, path.size(), path) != 0)
                what = "voce " + std::to_string(i + 1) + (path.empty() ? "" : " (" + path + ")") + ": " + what;
            failures[i] = what;
        }
    };
    try {
        json j = parse_split(text, "file", threads, begin, take);
        t->version = (int)std::min<uint64_t>(whole_number(j.at("officina")), 1000000);
        if (t->version != 1) {
            t->files.clear();
            return "versione del formato non supportata";
        }
        t->origin = name_from(j.at("origine"));
        t->single_file = j.at("origine_file").get<bool>();
        const uint64_t width = j.contains("larghezza_massima") ? whole_number(j.at("larghezza_massima")) : 0;
        if (width > 10000) throw std::runtime_error("larghezza_massima oltre 10000");
        t->max_width = (int)width;
        (void)j.at("file");
        if (!listed) throw std::runtime_error("\"file\" non è un elenco");
        // The first failure in the manifest's order, however the threads ran.
        for (const std::string& f : failures)
            if (!f.empty()) throw std::runtime_error(f);
        if (j.contains("cartelle_vuote"))
            for (const json& f : j.at("cartelle_vuote")) t->empty_folders.push_back(name_from(f));
    } catch (const std::exception& e) {
        return std::string("manifesto illeggibile: ") + e.what();
    }
    return "";
}
