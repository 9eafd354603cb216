// PVMH packs as containers of textures.
#include <cstdio>
#include <cstring>

#include "immagini.h"
#include "pvmh_table.h"
#include "vest/bytes.h"

namespace {

constexpr size_t kSlot = kPvmhSlotSize;  // the game's fixed slots
constexpr size_t kSlotTexture = kPvmhTextureSize;

int fail(std::string* err, const std::string& msg) {
    if (err != nullptr) *err = msg;
    return 1;
}

bool tag_at(const uint8_t* pack, size_t n, size_t at, const char* tag) {
    return at <= n && n - at >= 8 && memcmp(pack + at, tag, 4) == 0;
}

// Every slot begins with a PVRT chunk of exactly the slot's texture length.
bool fills_fixed_slots(const uint8_t* pack, size_t n, size_t data, size_t count) {
    for (size_t i = 0; i < count; i++) {
        size_t at = data + kSlot * i;
        if (at > n || n - at < kSlotTexture || !tag_at(pack, n, at, "PVRT") ||
            read_le32(pack + at + 4) != kSlotTexture - 8)
            return false;
    }
    return true;
}

// The chunk (GBIX block, if any, and PVRT chunk) that starts at or after
// *pos; *pos moves past it.
bool next_chunk(const uint8_t* pack, size_t n, size_t* pos, PvmhEntry* e) {
    size_t at = *pos;
    while (at + 8 <= n && !tag_at(pack, n, at, "GBIX") && !tag_at(pack, n, at, "PVRT")) at++;
    if (at + 8 > n) return false;
    size_t pvrt = at;
    if (tag_at(pack, n, at, "GBIX")) {
        uint32_t len = read_le32(pack + at + 4);
        if (len > n - at - 8) return false;
        pvrt = at + 8 + len;
        if (!tag_at(pack, n, pvrt, "PVRT")) return false;
    }
    uint32_t len = read_le32(pack + pvrt + 4);
    if (len > n - pvrt - 8) return false;
    e->offset = at;
    e->size = pvrt + 8 + len - at;
    *pos = pvrt + 8 + len;
    return true;
}

}  // namespace

int pvmh_entries(const uint8_t* pack, size_t n, std::vector<PvmhEntry>* out, std::string* err) {
    out->clear();
    PvmhTable table;
    switch (pvmh_read_table(pack, n, &table)) {
    case PvmhTableRead::kNotAPack: return fail(err, "Il file non è un archivio PVMH di Vestria 2");
    case PvmhTableRead::kHeaderPastFile: return fail(err, "L'intestazione dell'archivio PVMH è più lunga del file");
    case PvmhTableRead::kTableTooLong: {
        char msg[128];
        snprintf(msg, sizeof msg, "L'archivio PVMH dichiara %u texture ma la tabella non entra nell'intestazione",
                 (unsigned)table.count);
        return fail(err, msg);
    }
    case PvmhTableRead::kOk: break;
    }
    const size_t data = (size_t)table.data_start;
    const size_t count = table.names.size();
    bool fixed = fills_fixed_slots(pack, n, data, count);
    size_t pos = data;
    for (size_t i = 0; i < count; i++) {
        PvmhEntry e;
        e.name = table.names[i];
        if (fixed) {
            e.offset = data + kSlot * i;
            e.size = kSlotTexture;
        } else if (!next_chunk(pack, n, &pos, &e)) {
            char msg[160];
            snprintf(msg, sizeof msg, "La texture %u (%s) dell'archivio PVMH manca o finisce oltre la fine del file",
                     (unsigned)i, e.name.c_str());
            out->clear();
            return fail(err, msg);
        }
        out->push_back(e);
    }
    return 0;
}

int pvmh_rebuild(const uint8_t* pack, size_t n, const std::vector<std::vector<uint8_t>>& textures,
                 std::vector<uint8_t>* out, std::string* err) {
    std::vector<PvmhEntry> entries;
    if (pvmh_entries(pack, n, &entries, err) != 0) return 1;
    char msg[200];
    if (textures.size() != entries.size()) {
        snprintf(msg, sizeof msg, "L'archivio PVMH ha %u texture, ne sono state date %u", (unsigned)entries.size(),
                 (unsigned)textures.size());
        return fail(err, msg);
    }
    for (size_t i = 0; i < entries.size(); i++)
        if (textures[i].size() > entries[i].size) {
            snprintf(msg, sizeof msg, "La texture %s è di %u byte e non entra nel suo posto di %u byte nell'archivio",
                     entries[i].name.c_str(), (unsigned)textures[i].size(), (unsigned)entries[i].size);
            return fail(err, msg);
        }
    out->assign(pack, pack + n);
    for (size_t i = 0; i < entries.size(); i++) {
        if (textures[i].empty()) continue;
        uint8_t* slot = out->data() + entries[i].offset;
        memcpy(slot, textures[i].data(), textures[i].size());
        memset(slot + textures[i].size(), 0, entries[i].size - textures[i].size());
    }
    return 0;
}
