#include "record.h"

#include <cstdio>

#include "editable_form.h"
#include "file_io.h"
#include "hash.h"
#include "json_names.h"
#include "parallel.h"

const char* const kRecordName = ".officina-ricostruzione.json";
const size_t kPlaceDigits = 16;  // 64 bits of a hash, in hex: the record stays short to read

namespace {

const int kRecordVersion = 1;

// Keys of one length, run together in one string as a KeyList holds
// them: one JSON string each would make the record as long to read as the
// manifest.
void read_keys(const json& j, size_t digits, KeyList* out) {
    if (!out->assign(j.get_ref<const std::string&>(), digits)) throw std::runtime_error("chiavi non valide");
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

SourceKeys sources_key(const std::string& work, const Node& n, Pool& pool) {
    SourceKeys k;
    std::string list;
    if (n.kind == NodeKind::kFile) {
        list_sources(work, n, &list);
        k.whole = hash_bytes(list.data(), list.size());
        return k;
    }
    // The same list as for any node, made member by member, a run of
    // members on each of the pool's threads: thousands of looks.
    const size_t count = n.members.size(), runs = (count + kMembersATask - 1) / kMembersATask;
    k.members = KeyList(count, kHashDigits);
    std::vector<std::string> parts(runs);
    for_each_index(pool, runs, [&](size_t r) {
        std::string own;
        for (size_t i = r * kMembersATask; i < count && i < (r + 1) * kMembersATask; i++) {
            own.clear();
            list_sources(work, n.members[i], &own);
            k.members.set(i, hash_bytes(own.data(), own.size()));
            parts[r] += own;
        }
    });
    list = n.hash + '\n';
    add_source(work, skeleton_store(n.path), &list);
    for (const std::string& part : parts) list += part;
    k.whole = hash_bytes(list.data(), list.size());
    return k;
}

std::string member_place(std::string_view key, uint64_t offset, uint64_t size) {
    std::string s = std::string(key) + ' ' + std::to_string(offset) + ' ' + std::to_string(size);
    return hash_bytes(s.data(), s.size()).substr(0, kPlaceDigits);
}

std::string work_identity(const WorkTree& t) {
    std::string list = t.origin + '\n';
    for (const Node& n : t.files) list += n.path + '\n' + std::to_string(n.size) + ' ' + n.hash + '\n';
    for (const std::string& f : t.empty_folders) list += f + "/\n";
    return hash_bytes(list.data(), list.size());
}

std::string record_write(const Record& r, Pool& pool, std::string* text) {
    // One file's entry a line, each made on one of the pool's threads: the
    // keys of every member of a game make a long text.
    std::vector<const std::pair<const std::string, RecordEntry>*> files;
    files.reserve(r.files.size());
    for (const auto& f : r.files) files.push_back(&f);
    std::vector<std::string> lines(files.size());
    for_each_index(pool, files.size(), [&](size_t i) {
        const RecordEntry& f = files[i]->second;
        std::string& line = lines[i];
        line = "{\"percorso\":" + name_json(files[i]->first).dump() + ",\"dimensione\":" + std::to_string(f.size) +
               ",\"hash\":" + json(f.hash).dump() + ",\"tempo\":" + std::to_string(f.stamp) + ",\"fonti\":" + json(f.sources).dump();
        // Thousands of keys, hex digits that need no escape: put as they are.
        for (const auto& [key, list] : {std::make_pair("blocchi", &f.blocks), std::make_pair("membri", &f.members)})
            if (!list->empty()) line.append(",\"").append(key).append("\":\"").append(list->joined()).push_back('"');
        line.push_back('}');
    });
    const std::string head = "{\n\t\"officina_ricostruzione\": " + std::to_string(kRecordVersion) + ",\n\t\"lavoro\": " +
                             json(r.work).dump() + ",\n\t\"file\": [";
    size_t length = head.size() + 8;
    for (const std::string& line : lines) length += line.size() + 4;
    text->clear();
    text->reserve(length);
    *text += head;
    for (size_t i = 0; i < lines.size(); i++) text->append(i == 0 ? "\n\t\t" : ",\n\t\t").append(lines[i]);
    *text += lines.empty() ? "]\n}\n" : "\n\t]\n}\n";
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
            if (f.contains("membri")) read_keys(f.at("membri"), kPlaceDigits, &e.members);
            if (f.contains("blocchi")) read_keys(f.at("blocchi"), kHashDigits, &e.blocks);
            if (!e.blocks.empty() && e.blocks.size() != (e.size + BlockHash::kBlock - 1) / BlockHash::kBlock)
                throw std::runtime_error("blocchi non validi");
            r->files[name_from(f.at("percorso"))] = e;
        }
    } catch (const std::exception& e) {
        return std::string("illeggibile: ") + e.what();
    }
    return "";
}
