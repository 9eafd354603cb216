#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform.h"
#include "vest/bytes.h"
#include "vest/crc32.h"
#include "zip.h"

namespace {

// 1 January 2000, 00:00: the same patch gives the same zip.
constexpr uint32_t kDosDate = (20u << 9) | (1u << 5) | 1u;
constexpr uint32_t kUtf8Names = 0x0800;

struct Written {
    uint32_t crc, size, offset;
};

std::string crc_of(const std::string& path, uint32_t* crc, uint64_t* size) {
    FILE* f = plat_open_input(plat_name_from_utf8(path).c_str());
    if (f == nullptr) return "Impossibile aprire il file " + path;
    std::vector<unsigned char> buf(1 << 20);
    uint32_t c = 0;
    uint64_t n = 0;
    size_t got;
    while ((got = fread(buf.data(), 1, buf.size(), f)) > 0) {
        c = crc32_update(c, buf.data(), got);
        n += got;
    }
    bool bad = ferror(f) != 0;
    fclose(f);
    if (bad) return "Impossibile leggere il file " + path;
    *crc = c;
    *size = n;
    return "";
}

std::vector<unsigned char> header(bool central, const std::string& name, const Written& w) {
    std::vector<unsigned char> h(central ? 46 : 30, 0);
    unsigned char* p = h.data();
    size_t o = central ? 2 : 0;  // the central record has "version made by" first
    write_le32(p, central ? 0x02014b50 : 0x04034b50);
    if (central) write_le16(p + 4, 20);
    write_le16(p + 4 + o, 20);
    write_le16(p + 6 + o, kUtf8Names);
    write_le16(p + 10 + o, 0);
    write_le16(p + 12 + o, kDosDate);
    write_le32(p + 14 + o, w.crc);
    write_le32(p + 18 + o, w.size);
    write_le32(p + 22 + o, w.size);
    write_le16(p + 26 + o, (uint32_t)name.size());
    if (central) write_le32(p + 42, w.offset);
    h.insert(h.end(), name.begin(), name.end());
    return h;
}

}  // namespace

std::string zip_write(const std::string& dest, const std::vector<ZipInput>& inputs) {
    if (inputs.size() >= 0xFFFF) return "troppi file per un file zip";
    PlatOutput o;
    if (plat_output_open(&o, plat_name_from_utf8(dest).c_str()) == nullptr) return "Impossibile creare il file " + dest;
    std::string err;
    std::vector<Written> written;
    uint64_t at = 0;
    bool ok = true;
    auto put = [&](const void* d, size_t n) {
        if (n > 0 && plat_fwrite(d, 1, n, o.f) != n) ok = false;
        at += n;
    };
    std::vector<unsigned char> buf(1 << 20);
    for (const ZipInput& in : inputs) {
        if (in.name.size() > 0xFFFF) err = "nome troppo lungo per un file zip: " + in.name;
        uint32_t crc = 0;
        uint64_t size = 0;
        if (err.empty()) err = crc_of(in.file, &crc, &size);
        if (err.empty() && at + 30 + in.name.size() + size > 0xFFFFFFFFull)
            err = "la patch supera 4 GiB, più di quanto un file zip semplice contenga: scrivila come cartella";
        if (!err.empty()) break;
        Written w{crc, (uint32_t)size, (uint32_t)at};
        std::vector<unsigned char> h = header(false, in.name, w);
        put(h.data(), h.size());
        FILE* f = plat_open_input(plat_name_from_utf8(in.file).c_str());
        if (f == nullptr) {
            err = "Impossibile aprire il file " + in.file;
            break;
        }
        uint64_t left = size;
        uint32_t again = 0;
        size_t got;
        while (left > 0 && (got = fread(buf.data(), 1, (size_t)std::min<uint64_t>(left, buf.size()), f)) > 0) {
            again = crc32_update(again, buf.data(), got);
            put(buf.data(), got);
            left -= got;
        }
        fclose(f);
        if (left > 0 || again != crc) {
            err = "Il file " + in.file + " è cambiato durante la scrittura della patch";
            break;
        }
        written.push_back(w);
    }
    uint64_t dir_at = at;
    for (size_t i = 0; err.empty() && i < inputs.size(); i++) {
        std::vector<unsigned char> h = header(true, inputs[i].name, written[i]);
        put(h.data(), h.size());
    }
    if (err.empty() && at > 0xFFFFFFFFull - 22)
        err = "la patch supera 4 GiB, più di quanto un file zip semplice contenga: scrivila come cartella";
    if (err.empty()) {
        unsigned char end[22] = {};
        write_le32(end, 0x06054b50);
        write_le16(end + 8, (uint32_t)inputs.size());
        write_le16(end + 10, (uint32_t)inputs.size());
        write_le32(end + 12, (uint32_t)(at - dir_at));
        write_le32(end + 16, (uint32_t)dir_at);
        put(end, sizeof end);
    }
    if (err.empty() && !ok) err = "Impossibile scrivere il file " + dest;
    if (!err.empty()) {
        plat_output_abandon(&o);
        return err;
    }
    if (plat_output_commit(&o) != 0) return "Impossibile scrivere il file " + dest;
    return "";
}
