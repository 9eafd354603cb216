// A work folder of the sample game, made once, whose manifest each input
// changes (numbers, names and words in its entries, entries taken away or
// repeated, bytes of the text), then ricostruisci: no crash, no sanitizer
// report, and nothing written anywhere but the destination.  Every text,
// and the input itself as a text, also reads in parts on threads as
// json::parse reads it whole, and the manifest reads alike on one thread
// and on several.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game_tree.h"
#include "run.h"
#include "tests/split_check.h"
#include "work_tree.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// The work folder sits three levels down, so that paths climbing out of it
// still land inside the scratch folder that is watched.
struct Setup {
    fs::path root, here, work, dest;
    std::string manifest;
    std::map<std::string, std::string> stamps;  // every entry outside the destination
};
Setup* g_setup = nullptr;

std::map<std::string, std::string> stamps_of(const fs::path& root, const fs::path& skip) {
    std::map<std::string, std::string> m;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == skip) {
            it.disable_recursion_pending();
            continue;
        }
        struct stat st;
        if (lstat(it->path().c_str(), &st) != 0) abort();
        // A folder's time changes with the destination made inside it; a
        // new entry shows all the same.
        if (S_ISDIR(st.st_mode)) {
            m[it->path().string()] = "folder";
            continue;
        }
        m[it->path().string()] = std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                                 std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_mode);
    }
    return m;
}

void remove_setup() {
    if (g_setup != nullptr) fs::remove_all(g_setup->root);
}

// Reads the input a byte at a time, zeros once it is used up.
class Bytes {
public:
    Bytes(const uint8_t* d, size_t n) : d_(d), n_(n) {}
    uint8_t byte() { return at_ < n_ ? d_[at_++] : 0; }
    uint32_t word() { return (uint32_t)byte() | (uint32_t)byte() << 8 | (uint32_t)byte() << 16 | (uint32_t)byte() << 24; }
    bool left() const { return at_ < n_; }

private:
    const uint8_t* d_;
    size_t n_, at_ = 0;
};

json number_for(Bytes& in) {
    static const long long kEdges[] = {0, 1, 7, 8, 9, 48, 2048, 100000000, 0xFFFFFFFFll, 0x100000000ll, -1};
    uint8_t k = in.byte();
    if (k < 128) return kEdges[k % (sizeof kEdges / sizeof kEdges[0])];
    if (k < 192) return (unsigned long long)UINT64_MAX - (k & 7);
    return in.word();
}

json string_for(Bytes& in, const Setup& s) {
    static const char* const kWords[] = {"../x", "../../y", "../../../../z", "", ".", "..", "a/../../b", "a//b",
                                         ".officina/originali/font/24.fnt", "officina.json", "zip", "file", "afs",
                                         "sequenza", "pvmh", "testo", "texture", "font", "CON", "a\\..\\b", "c:x"};
    uint8_t k = in.byte();
    if (k < 200) return kWords[k % (sizeof kWords / sizeof kWords[0])];
    if (k < 220) return (s.root / "abs").string();
    std::string r;
    for (uint8_t n = in.byte() % 16; n > 0; n--) r += (char)in.byte();
    return r;
}

// Every value of the document, as pointers, in document order.
void leaves(const json& j, const json::json_pointer& at, std::vector<json::json_pointer>* out) {
    out->push_back(at);
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it) leaves(it.value(), at / it.key(), out);
    else if (j.is_array())
        for (size_t i = 0; i < j.size(); i++) leaves(j[i], at / i, out);
}

std::string mutated(const uint8_t* data, size_t size, const Setup& s) {
    Bytes in(data, size);
    if (in.byte() % 8 == 0) {
        // Bytes of the text itself.
        std::string t = s.manifest;
        while (in.left()) t[in.word() % t.size()] = (char)in.byte();
        return t;
    }
    json j = json::parse(s.manifest);
    for (int edits = 0; edits < 4 && in.left(); edits++) {
        std::vector<json::json_pointer> all;
        leaves(j, json::json_pointer(), &all);
        json::json_pointer at = all[in.word() % all.size()];
        uint8_t op = in.byte() % 4;
        if (at.empty()) continue;
        json& parent = j[at.parent_pointer()];
        if (op == 0) j[at] = number_for(in);
        else if (op == 1) j[at] = string_for(in, s);
        else if (parent.is_array() && op == 2) parent.erase(std::stoul(at.back()));
        else if (parent.is_array()) parent.push_back(j[at]);
        else parent.erase(at.back());
    }
    // A string made of bytes of no UTF-8 goes out as the replacement
    // character: the text's own bytes are mutated above.
    return j.dump(1, '\t', false, json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_setup = new Setup;
    Setup& s = *g_setup;
    std::string tmpl = (fs::temp_directory_path() / "officina-manifest-fuzz-XXXXXX").string();
    if (mkdtemp(&tmpl[0]) == nullptr) abort();
    s.root = tmpl;
    s.here = s.root / "a" / "b" / "c";
    s.work = s.here / "work";
    s.dest = s.here / "dest";
    std::vector<demo::GameFile> files;
    if (!demo::makeGameTree(files) || !demo::writeGameTree((s.here / "game").string(), files)) abort();
    RunOptions o;
    o.verbosity = Verbosity::kQuiet;
    if (run_apri((s.here / "game").string(), s.work.string(), o) != 0) abort();
    FILE* f = fopen((s.work / "officina.json").c_str(), "rb");
    if (f == nullptr) abort();
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) s.manifest.append(buf, n);
    fclose(f);
    atexit(remove_setup);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup& s = *g_setup;
    std::string text = mutated(data, size, s);
    for (const std::string& t : {text, std::string(reinterpret_cast<const char*>(data), size)}) {
        const std::string differs = split_differs(t);
        if (!differs.empty()) {
            fprintf(stderr, "parts and whole differ: %s\n", differs.c_str());
            abort();
        }
    }
    WorkTree one, many;
    const std::string read_one = manifest_read(text, &one, 1), read_many = manifest_read(text, &many, 4);
    std::string text_one, text_many;
    if (read_one.empty()) manifest_write(one, &text_one);
    if (read_many.empty()) manifest_write(many, &text_many);
    if (read_one != read_many || text_one != text_many) {
        fprintf(stderr, "one thread: %s\nfour: %s\n", read_one.c_str(), read_many.c_str());
        abort();
    }
    FILE* f = fopen((s.work / "officina.json").c_str(), "wb");
    if (f == nullptr || fwrite(text.data(), 1, text.size(), f) != text.size() || fclose(f) != 0) abort();
    std::map<std::string, std::string> before = stamps_of(s.root, s.dest);
    RunOptions o;
    o.threads = 2;
    o.verbosity = Verbosity::kQuiet;
    run_ricostruisci(s.work.string(), s.dest.string(), o);
    std::map<std::string, std::string> after = stamps_of(s.root, s.dest);
    if (after != before) {
        for (const auto& e : after)
            if (before.count(e.first) == 0 || before[e.first] != e.second) fprintf(stderr, "written: %s\n", e.first.c_str());
        abort();  // something was written outside the destination
    }
    fs::remove_all(s.dest);
    return 0;
}
