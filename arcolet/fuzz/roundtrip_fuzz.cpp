// Files cut from the input, packed by creation, must come back byte for byte
// from extraction, in a valid 2048-byte layout.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "afs_layout.h"
#include "create.h"
#include "extract.h"
#include "fuzz_scratch.h"
#include "platform.h"
#include "vest/bytes.h"

namespace {

std::string read_all(const char* name) {
    std::string s;
    FILE* f = fopen(name, "rb");
    if (f == nullptr) abort();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
}

}  // namespace

// Layout of the input: byte 0 the number of files (mod 8), then per file a
// 16-bit little-endian length followed by its bytes, cut where data ends.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    vt::InScratch scratch("arcolet");
    const unsigned n = data[0] % 8;
    size_t at = 1;
    std::vector<std::string> contents, names;
    for (unsigned i = 0; i < n; i++) {
        size_t len = at + 2 <= size ? (size_t)(data[at] | (data[at + 1] << 8)) : 0;
        at = at + 2 <= size ? at + 2 : size;
        if (len > size - at) len = size - at;
        contents.emplace_back(reinterpret_cast<const char*>(data + at), len);
        at += len;
        names.push_back("m" + std::to_string(i));
        vt::write_bytes(names.back().c_str(), data + at - len, len);
    }
    std::vector<const char*> argv;
    for (const std::string& s : names) argv.push_back(s.c_str());

    FILE* arc = fopen("out.afs", "wb");
    if (arc == nullptr) abort();
    uint32_t failed = 0;
    if (VEST_creaAFS(arc, argv.data(), n, &failed) != 0 || plat_fclose(arc) != 0) abort();
    const std::string archive = read_all("out.afs");
    if (archive.size() % kBlockSize != 0 || archive.size() < kHeaderBlockSize) abort();

    FILE* in = fopen("out.afs", "rb");
    if (in == nullptr || VEST_estraiAFS(in, "out.afs", "", MemberNames::kNumbers, nullptr) != 0) abort();
    fclose(in);
    for (unsigned i = 0; i < n; i++) {
        char name[16];
        snprintf(name, sizeof name, "%.2u", i + 1);
        if (read_all(name) != contents[i]) abort();
        uint32_t offset = read_le32(reinterpret_cast<const unsigned char*>(archive.data()) + 8 + 8 * i);
        if (offset % kBlockSize != 0) abort();
    }
    return 0;
}
