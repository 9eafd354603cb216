#include "files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vt {

namespace {

void remove_tree(const std::string& p) {
    struct stat st;
    if (lstat(p.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* d = opendir(p.c_str())) {
            while (struct dirent* e = readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..") remove_tree(p + "/" + n);
            }
            closedir(d);
        }
        rmdir(p.c_str());
    } else {
        unlink(p.c_str());
    }
}

// Entries of base/rel into out as "rel/name"; with `below`, those of its
// subdirectories too.
void list_into(const std::string& base, const std::string& rel, std::vector<std::string>& out, bool below) {
    DIR* d = opendir((rel.empty() ? base : base + "/" + rel).c_str());
    if (d == nullptr) return;
    while (struct dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        std::string r = rel.empty() ? n : rel + "/" + n;
        out.push_back(r);
        struct stat st;
        if (below && lstat((base + "/" + r).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) list_into(base, r, out, true);
    }
    closedir(d);
}

}  // namespace

ScratchDir::ScratchDir() {
    const char* t = getenv("TMPDIR");
    std::string tmpl = std::string(t && *t ? t : "/tmp") + "/vest-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = buf.data();
}

ScratchDir::~ScratchDir() { remove_tree(dir_); }

std::vector<std::string> ScratchDir::list() const {
    std::vector<std::string> out;
    list_into(dir_, "", out, true);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    list_into(folder, "", names, false);
    std::sort(names.begin(), names.end());
    return names;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool file_exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

#ifndef _WIN32
long long spare_bytes(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return -1;
    const long long needed = (st.st_size + st.st_blksize - 1) / st.st_blksize * st.st_blksize;
    return (long long)st.st_blocks * 512 - needed;
}
#endif

void write_file(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), (std::streamsize)data.size());
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back((char)(unsigned char)v);
    return s;
}

std::string with_le32(std::string s, size_t at, uint32_t v) {
    put_le32(s, at, v);
    return s;
}

void put_le32(std::string& s, size_t at, uint32_t v) {
    if (s.size() < at + 4) s.resize(at + 4, '\0');
    for (int i = 0; i < 4; i++) s[at + i] = (char)((v >> (8 * i)) & 0xFF);
}

void put_le16(std::string& s, size_t at, uint16_t v) {
    if (s.size() < at + 2) s.resize(at + 2, '\0');
    s[at] = (char)(v & 0xFF);
    s[at + 1] = (char)(v >> 8);
}

uint32_t get_le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; i--) v = (v << 8) | (unsigned char)s.at(at + i);
    return v;
}

std::string crlf(const std::string& lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string hex(const std::string& s) {
    static const char* d = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        if (i) out.push_back(' ');
        out.push_back(d[(unsigned char)s[i] >> 4]);
        out.push_back(d[(unsigned char)s[i] & 15]);
    }
    return out;
}

}  // namespace vt
