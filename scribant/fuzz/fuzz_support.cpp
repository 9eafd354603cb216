#include "fuzz_support.h"

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bytes_le.h"
#include "dumper.h"
#include "inserter.h"
#include "opcodes.h"
#include "platform.h"
#include "state.h"
#include "templates.h"

namespace {

const std::string& work_dir();
std::string path(const char* name) { return work_dir() + "/" + name; }

void remove_work_dir() {
    for (const char* name : {"s.dat", "s.txt", "s.log", "s.dat.scribant-nuovo"}) unlink(path(name).c_str());
    rmdir(work_dir().c_str());
}

const std::string& work_dir() {
    static std::string dir = [] {
        char tmpl[] = "/tmp/scribant-fuzz-XXXXXX";
        if (mkdtemp(tmpl) == nullptr) abort();
        return std::string(tmpl);
    }();
    static const bool cleanup = atexit(remove_work_dir) == 0;
    (void)cleanup;
    return dir;
}

void put(const std::string& p, const std::string& bytes) {
    FILE* f = fopen(p.c_str(), "wb");
    if (f == nullptr) abort();
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::string get(const std::string& p) {
    std::string s;
    FILE* f = fopen(p.c_str(), "rb");
    if (f == nullptr) return s;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
}

}  // namespace

void fz_quiet_console() {
    if (freopen("/dev/null", "w", stdout) == nullptr) abort();
}

int fz_dump(const std::string& script, std::string* text) {
    put(path("s.dat"), script);
    scribant_reset_state();
    FILE* in = fopen(path("s.dat").c_str(), "rb");
    FILE* out = fopen(path("s.txt").c_str(), "wb");
    logs = fopen(path("s.log").c_str(), "wb");
    if (!in || !out || !logs) abort();
    int r = VEST_dumpa(in, out);
    fclose(in);
    plat_fclose(out);
    plat_fclose(logs);
    logs = nullptr;
    unlink(path("s.log").c_str());
    *text = get(path("s.txt"));
    return r;
}

int fz_insert(const std::string& text, std::string* script) {
    put(path("s.txt"), text);
    put(path("s.dat"), *script);
    scribant_reset_state();
    FILE* in = fopen(path("s.txt").c_str(), "rb");
    if (!in) abort();
    int r = VEST_inserisci(in, path("s.dat").c_str());
    fclose(in);
    *script = get(path("s.dat"));
    return r;
}

bool fz_only_work_files() {
    DIR* d = opendir(work_dir().c_str());
    if (d == nullptr) return false;
    bool only = true;
    while (dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..") && strcmp(e->d_name, "s.dat") && strcmp(e->d_name, "s.txt"))
            only = false;
    closedir(d);
    return only;
}

std::string fz_script_of(const std::string& block) {
    std::string f(256, '\x5A');
    unsigned char* p = reinterpret_cast<unsigned char*>(&f[0]);
    writeLe32(p + 120, (uint32_t)block.size());
    writeLe32(p + 124, 256);
    for (int k = 0; k < 10; k++) writeLe32(p + 132 + 8 * k, k % 3 == 0 ? 0 : 4000 + k);
    writeLe32(p + 232, 9);
    return f + block + "TAIL";
}

std::string fz_conforming_block(const unsigned char* data, size_t size) {
    // first byte: stanza count; then per stanza one length byte (in units
    // of 8) and that many bytes of content, taken from the input
    size_t at = 0;
    auto next = [&]() -> unsigned char { return at < size ? data[at++] : 0; };
    size_t n = next() % 16;
    std::vector<std::string> stanzas(n);
    for (std::string& s : stanzas) {
        size_t len = 8 * (size_t)(next() % 32);
        for (size_t i = 0; i < len; i++) s += (char)next();
    }
    // no instruction may run past its stanza: from the last unit that
    // would, the rest becomes letters (41 keeps an unknown 17 unknown)
    std::vector<size_t> bounds, pointers;
    size_t start = 0;
    for (std::string& s : stanzas) {
        const unsigned char* b = reinterpret_cast<const unsigned char*>(s.data());
        for (size_t a = 0; a < s.size();) {
            Unit u = op_decode(b + a, s.size() - a);
            if (a + u.length > s.size() || (u.element == kTableText && u.flag == Unit::kNoFlag)) {
                for (size_t i = a; i < s.size(); i++) s[i] = 'A';
                u = op_decode(b + a, s.size() - a);
            }
            bounds.push_back(start + a);
            if (u.element == kElPtr) pointers.push_back(start + a);
            a += u.length;
        }
        start += s.size();
    }
    std::string text;
    for (const std::string& s : stanzas) text += s;
    for (size_t p : pointers) {
        size_t choice = ((size_t)next() << 8 | next()) % bounds.size();
        writeLe16(reinterpret_cast<unsigned char*>(&text[p + 2]), (uint32_t)bounds[choice]);
    }
    std::string block(4 + 4 * n + 4, '\0');
    unsigned char* p = reinterpret_cast<unsigned char*>(&block[0]);
    writeLe32(p, (uint32_t)block.size());
    start = 0;
    for (size_t k = 0; k < n; k++) {
        p[4 + 4 * k] = (unsigned char)k;
        p[5 + 4 * k] = (unsigned char)(k * 7);
        writeLe16(p + 6 + 4 * k, (uint32_t)(start / 8));
        start += stanzas[k].size();
    }
    writeLe32(p + 4 + 4 * n, 0xFFFFFFFFu);
    return block + text;
}
