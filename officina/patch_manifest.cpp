#include "patch_manifest.h"

#include <exception>
#include <set>

#include <nlohmann/json.hpp>

#include "work_limits.h"
#include "names.h"

using json = nlohmann::ordered_json;

const char* const kPatchManifestName = "officina-patch.json";
const char* const kPatchPageName = "LEGGIMI.txt";
const char* const kDeltaSuffix = ".xdelta";

namespace {

const char* action_name(PatchAction a) {
    switch (a) {
    case PatchAction::kDelta: return "delta";
    case PatchAction::kWhole: return "nuovo";
    default: return "uguale";
    }
}

json sum_json(const FileSum& s) { return json{{"dimensione", s.size}, {"crc32", crc32_hex(s.crc32)}, {"sha1", s.sha1}}; }

bool hex_digits(const std::string& s, size_t n) {
    if (s.size() != n) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// @return "" or what is wrong with it.
std::string sum_from(const json& j, FileSum* s) {
    const json& size = j.at("dimensione");
    if (!size.is_number_unsigned() || size.get<uint64_t>() > kMaxFileSize) return "dimensione non valida";
    s->size = size.get<uint64_t>();
    std::string crc = j.at("crc32").get<std::string>();
    s->sha1 = j.at("sha1").get<std::string>();
    if (!hex_digits(crc, 8)) return "CRC32 non valido";
    if (!hex_digits(s->sha1, 40)) return "SHA-1 non valido";
    s->crc32 = (uint32_t)std::stoul(crc, nullptr, 16);
    return "";
}

std::string folder_clash(const std::set<std::string>& names) {
    std::set<std::string> folders;
    for (const std::string& n : names)
        for (size_t slash = n.find('/'); slash != std::string::npos; slash = n.find('/', slash + 1))
            folders.insert(n.substr(0, slash));
    for (const std::string& n : names)
        if (folders.count(n) > 0) return n;
    return "";
}

}  // namespace

std::string patch_member(const PatchEntry& e) {
    if (e.action == PatchAction::kDelta) return e.path + kDeltaSuffix;
    if (e.action == PatchAction::kWhole) return e.path;
    return "";
}

std::string patch_manifest_write(const PatchManifest& m) {
    json files = json::array();
    for (const PatchEntry& e : m.files) {
        json f{{"percorso", e.path}, {"azione", action_name(e.action)}};
        if (e.action != PatchAction::kWhole) f["origine"] = sum_json(e.source);
        f["risultato"] = sum_json(e.result);
        files.push_back(f);
    }
    json j{{"officina_patch", 1}, {"file", files}};
    if (!m.empty_folders.empty()) j["cartelle_vuote"] = m.empty_folders;
    return j.dump(1, '\t') + "\n";
}

namespace {

std::string read_entries(const std::string& text, PatchManifest* m) {
    std::vector<PatchEntry>* entries = &m->files;
    try {
        json j = json::parse(text);
        if (!j.is_object() || !j.contains("officina_patch") || !j["officina_patch"].is_number_unsigned() ||
            j["officina_patch"].get<uint64_t>() != 1) return "manifesto della patch di una versione sconosciuta";
        const json& files = j.at("file");
        if (!files.is_array() || files.size() > kMaxPatchFiles) return "elenco dei file non valido";
        std::set<std::string> members = {kPatchManifestName, kPatchPageName}, paths;
        for (const json& f : files) {
            PatchEntry e;
            e.path = f.at("percorso").get<std::string>();
            if (!portable_path(e.path)) return "percorso non sicuro nel manifesto: " + e.path;
            if (!paths.insert(e.path).second) return "percorso ripetuto nel manifesto: " + e.path;
            std::string action = f.at("azione").get<std::string>();
            if (action == "delta") e.action = PatchAction::kDelta;
            else if (action == "nuovo") e.action = PatchAction::kWhole;
            else if (action == "uguale") e.action = PatchAction::kSame;
            else return e.path + ": azione sconosciuta " + action;
            std::string bad;
            if (e.action != PatchAction::kWhole) bad = sum_from(f.at("origine"), &e.source);
            if (bad.empty()) bad = sum_from(f.at("risultato"), &e.result);
            if (bad.empty() && e.action == PatchAction::kSame && e.source != e.result) bad = "file uguale con somme diverse";
            if (!bad.empty()) return e.path + ": " + bad;
            std::string m = patch_member(e);
            if (!m.empty() && !members.insert(m).second) return "nome ripetuto nella patch: " + m;
            entries->push_back(e);
        }
        if (j.contains("cartelle_vuote")) {
            const json& folders = j.at("cartelle_vuote");
            if (!folders.is_array() || folders.size() > kMaxPatchFiles) return "elenco delle cartelle non valido";
            for (const json& f : folders) {
                std::string name = f.get<std::string>();
                if (!portable_path(name)) return "percorso non sicuro nel manifesto: " + name;
                if (!paths.insert(name).second) return "percorso ripetuto nel manifesto: " + name;
                m->empty_folders.push_back(name);
            }
        }
        // A name that is also a folder of another cannot be made on disk.
        for (const std::set<std::string>* names : {&paths, &members}) {
            std::string clash = folder_clash(*names);
            if (!clash.empty()) return "nome usato sia per un file sia per una cartella: " + clash;
        }
    } catch (const std::exception& e) {
        return std::string("manifesto della patch illeggibile: ") + e.what();
    }
    return "";
}

}  // namespace

std::string patch_manifest_read(const std::string& text, PatchManifest* m) {
    *m = PatchManifest();
    std::string err = read_entries(text, m);
    if (!err.empty()) *m = PatchManifest();
    return err;
}
