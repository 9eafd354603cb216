#include <algorithm>
#include <set>

#include "names.h"
#include "vest/bytes.h"
#include "zip.h"

namespace {

constexpr uint32_t kEndMagic = 0x06054b50, kCentralMagic = 0x02014b50, kLocalMagic = 0x04034b50;
constexpr size_t kEndSize = 22, kCentralSize = 46, kLocalSize = 30;
constexpr size_t kMaxComment = 65535;
constexpr uint32_t kEncrypted = 0x0001;

}  // namespace

std::string zip_read_directory(const ZipBytes& zip, std::vector<ZipMember>* members) {
    members->clear();
    if (zip.size < kEndSize) return "non è un file zip";
    if (zip.size > 0xFFFFFFFFull) return "file zip oltre 4 GiB, non letto";
    // The end record sits in the last 22 bytes plus a comment.
    size_t tail_size = (size_t)std::min<uint64_t>(zip.size, kEndSize + kMaxComment);
    std::vector<unsigned char> tail(tail_size);
    if (zip.read_at(zip.ctx, zip.size - tail_size, tail.data(), tail_size) != 0) return "file zip illeggibile";
    long end = -1;
    for (long i = (long)(tail_size - kEndSize); i >= 0; i--)
        if (read_le32(&tail[i]) == kEndMagic && read_le16(&tail[i + 20]) == tail_size - kEndSize - (size_t)i) {
            end = i;
            break;
        }
    if (end < 0) return "non è un file zip (manca la fine della directory)";
    const unsigned char* e = &tail[end];
    uint64_t end_pos = zip.size - tail_size + (uint64_t)end;
    uint32_t count = read_le16(e + 10), dir_size = read_le32(e + 12), dir_at = read_le32(e + 16);
    if (read_le16(e + 4) != 0 || read_le16(e + 6) != 0 || read_le16(e + 8) != count)
        return "file zip diviso in più parti, non letto";
    if (count == 0xFFFF || dir_at == 0xFFFFFFFF) return "file zip64, non letto";
    if ((uint64_t)dir_at + dir_size > end_pos) return "directory del file zip fuori posto";
    std::vector<unsigned char> dir(dir_size);
    if (dir_size > 0 && zip.read_at(zip.ctx, dir_at, dir.data(), dir_size) != 0) return "file zip illeggibile";
    std::set<std::string> seen;
    size_t at = 0;
    for (uint32_t i = 0; i < count; i++) {
        if (dir.size() - at < kCentralSize || read_le32(&dir[at]) != kCentralMagic) return "directory del file zip danneggiata";
        const unsigned char* c = &dir[at];
        uint32_t flags = read_le16(c + 8), method = read_le16(c + 10);
        ZipMember m;
        m.crc32 = read_le32(c + 16);
        uint32_t packed = read_le32(c + 20), plain = read_le32(c + 24);
        size_t name_len = read_le16(c + 28), extra_len = read_le16(c + 30), comment_len = read_le16(c + 32);
        uint32_t local = read_le32(c + 42);
        if (dir.size() - at - kCentralSize < name_len + extra_len + comment_len) return "directory del file zip danneggiata";
        m.name.assign(reinterpret_cast<const char*>(c + kCentralSize), name_len);
        at += kCentralSize + name_len + extra_len + comment_len;
        if (flags & kEncrypted) return m.name + ": membro cifrato, non letto";
        if (method != 0) return m.name + ": membro compresso, non letto (la patch va in un zip senza compressione)";
        if (packed != plain) return m.name + ": dimensioni del membro incoerenti";
        if (!m.name.empty() && m.name.back() == '/' && plain == 0) continue;  // a folder
        if (!portable_path(m.name)) return "nome non sicuro nel file zip: " + m.name;
        if (!seen.insert(m.name).second) return "nome ripetuto nel file zip: " + m.name;
        unsigned char lh[kLocalSize];
        if ((uint64_t)local + kLocalSize > dir_at || zip.read_at(zip.ctx, local, lh, sizeof lh) != 0 ||
            read_le32(lh) != kLocalMagic)
            return m.name + ": intestazione del membro danneggiata";
        m.offset = (uint64_t)local + kLocalSize + read_le16(lh + 26) + read_le16(lh + 28);
        m.size = plain;
        if (m.offset > dir_at || m.size > dir_at - m.offset) return m.name + ": membro oltre i limiti del file zip";
        members->push_back(m);
    }
    return "";
}
