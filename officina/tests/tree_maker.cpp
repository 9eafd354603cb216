#include "tree_maker.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "l62c_bytes.h"
#include "sample_script.h"
#include "vest/bytes.h"

namespace ot {

Bytes sample_script() {
    demo::Bytes f;
    if (demo::sampleScriptFile(f) != demo::kBuilt) throw std::runtime_error("sample script");
    return Bytes(f.begin(), f.end());
}

Bytes compress(const Bytes& plain) {
    std::vector<unsigned char> out;
    if (l62c_compress_bytes(plain.data(), plain.size(), &out) != 0) throw std::runtime_error("compress");
    return out;
}

Bytes random_bytes(size_t n, uint32_t seed) {
    Bytes b(n);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; i++) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b[i] = (unsigned char)x;
    }
    return b;
}

void write_file(const std::string& path, const Bytes& b) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr || fwrite(b.data(), 1, b.size(), f) != b.size() || fclose(f) != 0)
        throw std::runtime_error("write " + path);
}

Bytes read_file(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) throw std::runtime_error("read " + path);
    Bytes b;
    unsigned char buf[65536];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + got);
    fclose(f);
    return b;
}

}  // namespace ot
