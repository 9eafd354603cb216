#include "record.h"

#include <cstdio>

#include "editable_form.h"
#include "file_io.h"
#include "hash.h"
#include "json_names.h"

const char* const kRecordName = ".officina-ricostruzione.json";

namespace {

const int kRecordVersion = 1;
const size_t kPlaceDigits = 16;  // 64 bits of a hash, in hex: the record stays short to read
const size_t kHashDigits = 32;

// Keys of one length run together in one string: one JSON string each
// would make the record as long to read as the manifest.
std::string join_keys(const std::vector<std::string>& keys) {
    std::string all;
    all.reserve(keys.size() * keys[0].size());
    for (const std::string& k : keys) all += k;
    return all;
}

std::vector<std::string> split_keys(const json& j, size_t digits) {
    const std::string& all = j.get_ref<const std::string&>();
    if (all.size() % digits != 0) throw std::runtime_error("chiavi non valide");
    std::vector<std::string> out;
    out.reserve(all.size() / digits);
    for (size_t at = 0; at < all.size(); at += digits) out.push_back(all.substr(at, digits));
    return out;
}

void add_source(const std::string& work, const std::string& rel, std::string* list) {
    uint64_t size = 0;
    long long stamp = 0;
    bool there = file_stamp(join_path(work, rel), &size, &stamp);
    // Thousands of these per archive: appended in place, not built from
    // pieces.
    list->append(rel).push_back('\n');
    char line[48];
    int n = snprintf(line, sizeof line, "%llu %lld\n", (unsigned long long)size, stamp);
    if (there) list->append(line, (size_t)n);
    else list->append("-\n");
}

void list_sources(const std::string& work, const Node& n, std::string* list) {
    list->append(n.hash).push_back('\n');
    if (n.kind != NodeKind::kFile) {
        add_source(work, skeleton_store(n.path), list);
        for (const Node& m : n.members) list_sources(work, m, list);
        return;
    }
    if (n.form == FormKind::kNone) {
        add_source(work, n.path, list);
        return;
    }
    add_source(work, n.path + form_suffix(n.form), list);
    add_source(work, original_store(n.path), list);
    if (is_text(n)) add_source(work, text_store(n.path), list);
    if (n.has_palette) add_source(work, palette_store(n.path), list);
}

}  // namespace

SourceKeys sources_key(const std::string& work, const Node& n) {
    SourceKeys k;
    std::string list;
    if (n.kind == NodeKind::kFile) {
        list_sources(work, n, &list);
        k.whole = hash_bytes(list.data(), list.size());
        return k;
    }
    // The same list as for any node, made member by member.
    list = n.hash + '\n';
    add_source(work, skeleton_store(n.path), &list);
    k.members.reserve(n.members.size());
    std::string own;
    for (const Node& m : n.members) {
        own.clear();
        list_sources(work, m, &own);
        k.members.push_back(hash_bytes(own.data(), own.size()));
        list += own;
    }
    k.whole = hash_bytes(list.data(), list.size());
    return k;
}

std::string member_place(const std::string& key, uint64_t offset, uint64_t size) {
    std::string s = key + ' ' + std::to_string(offset) + ' ' + std::to_string(size);
    return hash_bytes(s.data(), s.size()).substr(0, kPlaceDigits);
}

std::string work_identity(const WorkTree& t) {
    std::string list = t.origin + '\n';
    for (const Node& n : t.files) list += n.path + '\n' + std::to_string(n.size) + ' ' + n.hash + '\n';
    for (const std::string& f : t.empty_folders) list += f + "/\n";
    return hash_bytes(list.data(), list.size());
}

std::string record_write(const Record& r, std::string* text) {
    json j;
    j["officina_ricostruzione"] = kRecordVersion;
    j["lavoro"] = r.work;
    json files = json::array();
    for (const auto& f : r.files) {
        json e = {{"percorso", name_json(f.first)},
                  {"dimensione", f.second.size},
                  {"hash", f.second.hash},
                  {"tempo", f.second.stamp},
                  {"fonti", f.second.sources}};
        if (!f.second.blocks.empty()) e["blocchi"] = join_keys(f.second.blocks);
        if (!f.second.members.empty()) e["membri"] = join_keys(f.second.members);
        files.push_back(e);
    }
    j["file"] = files;
    *text = j.dump(1, '\t') + "\n";
    return "";
}

std::string record_read(const std::string& text, Record* r) {
    *r = Record();
    try {
        json j = json::parse(text);
        if (whole_number(j.at("officina_ricostruzione")) != (uint64_t)kRecordVersion) return "versione non supportata";
        r->work = j.at("lavoro").get<std::string>();
        for (const json& f : j.at("file")) {
            RecordEntry e;
            e.size = whole_number(f.at("dimensione"));
            e.hash = f.at("hash").get<std::string>();
            if (!f.at("tempo").is_number_integer()) throw std::runtime_error("numero non valido");
            e.stamp = f.at("tempo").get<long long>();
            e.sources = f.at("fonti").get<std::string>();
            if (f.contains("membri")) e.members = split_keys(f.at("membri"), kPlaceDigits);
            if (f.contains("blocchi")) e.blocks = split_keys(f.at("blocchi"), kHashDigits);
            if (!e.blocks.empty() && e.blocks.size() != (e.size + BlockHash::kBlock - 1) / BlockHash::kBlock)
                throw std::runtime_error("blocchi non validi");
            r->files[name_from(f.at("percorso"))] = e;
        }
    } catch (const std::exception& e) {
        return std::string("illeggibile: ") + e.what();
    }
    return "";
}
