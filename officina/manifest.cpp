#include "work_tree.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

const char* const kManifestName = "officina.json";
const char* const kHiddenDir = ".officina";

std::string form_suffix(FormKind f) {
    switch (f) {
    case FormKind::kScript: return ".txt";
    case FormKind::kTexture:
    case FormKind::kFont: return ".png";
    default: return "";
    }
}
std::string original_store(const std::string& path) { return std::string(kHiddenDir) + "/originali/" + path; }
std::string skeleton_store(const std::string& path) { return std::string(kHiddenDir) + "/scheletri/" + path + ".scheletro"; }
std::string text_store(const std::string& path) { return std::string(kHiddenDir) + "/testi/" + path + ".txt"; }

namespace {

const char* kind_word(NodeKind k) {
    switch (k) {
    case NodeKind::kAfs: return "afs";
    case NodeKind::kSequence: return "sequenza";
    case NodeKind::kPvmh: return "pvmh";
    default: return "file";
    }
}

json node_json(const Node& n) {
    json j;
    j["nome"] = n.name;
    j["percorso"] = n.path;
    j["genere"] = kind_word(n.kind);
    j["tipo"] = n.type;
    j["dimensione"] = n.size;
    j["hash"] = n.hash;
    if (n.has_stored) {
        j["nome_archivio"] = n.stored_name;
        j["data"] = n.date;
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
        json places = json::array();
        for (size_t i = 0; i < l.sizes.size(); i++) places.push_back({l.offsets[i], l.sizes[i]});
        lay["membri"] = places;
        j["disposizione"] = lay;
        json members = json::array();
        for (const Node& m : n.members) members.push_back(node_json(m));
        j["membri"] = members;
    }
    if (n.form != FormKind::kNone) {
        const char* kind = n.form == FormKind::kScript ? "testo" : n.form == FormKind::kTexture ? "texture" : "font";
        j["forma"] = {{"genere", kind}, {"compresso", n.compressed}, {"hash", n.form_hash}};
    }
    if (!n.note.empty()) j["nota"] = n.note;
    return j;
}

void node_from(const json& j, Node* n, int depth) {
    if (depth > 64) throw std::runtime_error("annidamento eccessivo");
    n->name = j.at("nome").get<std::string>();
    n->path = j.at("percorso").get<std::string>();
    std::string kind = j.at("genere").get<std::string>();
    n->kind = kind == "afs"        ? NodeKind::kAfs
              : kind == "sequenza" ? NodeKind::kSequence
              : kind == "pvmh"     ? NodeKind::kPvmh
                                   : NodeKind::kFile;
    n->type = j.at("tipo").get<std::string>();
    n->size = j.at("dimensione").get<uint64_t>();
    n->hash = j.at("hash").get<std::string>();
    if (j.contains("nome_archivio")) {
        n->has_stored = true;
        n->stored_name = j.at("nome_archivio").get<std::string>();
        n->date = j.at("data").get<AfsDate>();
    }
    if (n->kind != NodeKind::kFile) {
        const json& lay = j.at("disposizione");
        Layout& l = n->layout;
        l.file_size = n->size;
        l.header_size = lay.at("intestazione").get<uint64_t>();
        l.alignment = lay.at("allineamento").get<uint64_t>();
        const json& names = lay.at("tabella_nomi");
        if (!names.is_null()) {
            l.has_names = true;
            n->names_pointer = names.at("puntatore").get<uint64_t>();
            l.names_offset = names.at("offset").get<uint64_t>();
            l.names_size = names.at("dimensione").get<uint64_t>();
        }
        for (const json& p : lay.at("membri")) {
            l.offsets.push_back(p.at(0).get<uint64_t>());
            l.sizes.push_back(p.at(1).get<uint64_t>());
        }
        const json& members = j.at("membri");
        n->members.resize(members.size());
        for (size_t i = 0; i < members.size(); i++) node_from(members[i], &n->members[i], depth + 1);
        if (n->members.size() != l.sizes.size()) throw std::runtime_error("membri e disposizione non corrispondono");
    }
    if (j.contains("forma")) {
        std::string form = j.at("forma").at("genere").get<std::string>();
        n->form = form == "testo" ? FormKind::kScript : form == "texture" ? FormKind::kTexture : FormKind::kFont;
        n->compressed = j.at("forma").at("compresso").get<bool>();
        n->form_hash = j.at("forma").at("hash").get<std::string>();
    }
    if (j.contains("nota")) n->note = j.at("nota").get<std::string>();
}

}  // namespace

std::string manifest_write(const WorkTree& t, std::string* out) {
    json j;
    j["officina"] = t.version;
    j["origine"] = t.origin;
    j["origine_file"] = t.single_file;
    j["larghezza_massima"] = t.max_width;
    json files = json::array();
    for (const Node& n : t.files) files.push_back(node_json(n));
    j["file"] = files;
    try {
        *out = j.dump(1, '\t') + "\n";
    } catch (const std::exception&) {
        // A stored name that is not UTF-8.
        *out = j.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
    }
    return "";
}

std::string manifest_read(const std::string& text, WorkTree* t) {
    *t = WorkTree();
    try {
        json j = json::parse(text);
        t->version = j.at("officina").get<int>();
        if (t->version != 1) return "versione del formato non supportata";
        t->origin = j.at("origine").get<std::string>();
        t->single_file = j.at("origine_file").get<bool>();
        t->max_width = j.value("larghezza_massima", 0);
        const json& files = j.at("file");
        t->files.resize(files.size());
        for (size_t i = 0; i < files.size(); i++) node_from(files[i], &t->files[i], 0);
    } catch (const std::exception& e) {
        return std::string("manifesto illeggibile: ") + e.what();
    }
    return "";
}
