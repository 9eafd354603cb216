#include "tree_maker.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "l62c_bytes.h"
#include "sample_script.h"
#include "vest/bytes.h"

namespace ot {

namespace {
uint64_t align_up(uint64_t v, uint64_t a) { return (v + a - 1) / a * a; }
}  // namespace

Bytes make_afs(const std::vector<Bytes>& members, const AfsShape& shape, const std::vector<std::string>& names) {
    size_t n = members.size();
    Bytes out(shape.header, 0);
    out[0] = 'A';
    out[1] = 'F';
    out[2] = 'S';
    write_le32(&out[4], (uint32_t)n);
    uint64_t pos = shape.header;
    for (size_t i = 0; i < n; i++) {
        pos = align_up(pos, shape.align);
        out.resize(pos, 0);
        write_le32(&out[8 + 8 * i], (uint32_t)pos);
        write_le32(&out[12 + 8 * i], (uint32_t)members[i].size());
        out.insert(out.end(), members[i].begin(), members[i].end());
        pos = out.size();
    }
    if (shape.names != AfsShape::kNoNames) {
        pos = align_up(pos, shape.align);
        out.resize(pos, 0);
        uint64_t at = shape.names == AfsShape::kAfterTable ? 8 + 8 * n : shape.header - 8;
        write_le32(&out[at], (uint32_t)pos);
        write_le32(&out[at + 4], (uint32_t)(48 * n));
        for (size_t i = 0; i < n; i++) {
            unsigned char e[48] = {};
            std::string name = i < names.size() ? names[i] : "";
            for (size_t k = 0; k < name.size() && k < 32; k++) e[k] = (unsigned char)name[k];
            uint16_t date[6] = {2001, 3, 14, 15, 9, 26};
            for (int k = 0; k < 6; k++) write_le16(e + 32 + 2 * k, date[k] + (uint16_t)(k == 5 ? i % 60 : 0));
            write_le32(e + 44, (uint32_t)members[i].size());
            out.insert(out.end(), e, e + 48);
        }
    }
    out.resize(align_up(out.size(), shape.align), 0);
    return out;
}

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

Bytes make_texture(uint8_t pixel_format, uint8_t data_format, uint16_t w, uint16_t h, const Bytes& data, bool gbix) {
    Bytes t;
    if (gbix) {
        t = {'G', 'B', 'I', 'X', 8, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0};
    }
    Bytes head(16, 0);
    memcpy(head.data(), "PVRT", 4);
    write_le32(&head[4], (uint32_t)(8 + data.size()));
    head[8] = pixel_format;
    head[9] = data_format;
    write_le16(&head[12], w);
    write_le16(&head[14], h);
    t.insert(t.end(), head.begin(), head.end());
    t.insert(t.end(), data.begin(), data.end());
    return t;
}

Bytes make_pvmh(const std::vector<Bytes>& textures, const std::vector<std::string>& names) {
    size_t n = textures.size();
    size_t data = align_up(14 + 38 * n, 16);
    Bytes p(data, 0);
    memcpy(p.data(), "PVMH", 4);
    write_le32(&p[4], (uint32_t)(data - 8));
    write_le32(&p[10], (uint32_t)n);
    for (size_t i = 0; i < n; i++) memcpy(&p[14 + 38 * i], names[i].data(), names[i].size() < 28 ? names[i].size() : 28);
    for (size_t i = 0; i < n; i++) {
        Bytes slot = textures[i];
        slot.resize(6176, 0xEE);  // the slot's last 16 bytes: not the texture's
        p.insert(p.end(), slot.begin(), slot.end());
    }
    return p;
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
