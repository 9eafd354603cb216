/*
 * Runs a file through SumStream in one pass, in pieces of at most 1 MiB, so that it need not fit
 * in memory, and puts the sums into words.
 */
#include "file_sum.h"

#include <cstdio>
#include <vector>

#include "platform.h"

std::string sum_file(const std::string& path, FileSum* out) {
    FILE* f = plat_open_input(plat_name_from_utf8(path).c_str());
    if (f == nullptr) return "Impossibile aprire il file " + path;
    std::vector<unsigned char> buf(1 << 20);
    SumStream s;
    size_t got;
    while ((got = fread(buf.data(), 1, buf.size(), f)) > 0) s.add(buf.data(), got);
    bool bad = ferror(f) != 0;
    fclose(f);
    if (bad) return "Impossibile leggere il file " + path;
    *out = s.sum();
    return "";
}

std::string crc32_hex(uint32_t crc) {
    // Eight digits and the closing null; shorter values are padded, so 0x1a2b gives "00001a2b".
    char buf[9];
    snprintf(buf, sizeof buf, "%08x", crc);
    return buf;
}

std::string describe_sum(const FileSum& s) {
    return std::to_string(s.size) + " byte, CRC32 " + crc32_hex(s.crc32) + ", SHA-1 " + s.sha1;
}
