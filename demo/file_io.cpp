#include "file_io.h"

#include <cstdio>

#include "platform.h"

namespace demo {

bool readFile(const std::string& path, Bytes& out) {
    out.clear();
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    uint8_t chunk[32768];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    bool ok = ferror(f) == 0;
    fclose(f);
    return ok;
}

bool writeFile(const std::string& path, const Bytes& data) {
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = data.empty() || plat_fwrite(data.data(), 1, data.size(), f) == data.size();
    if (plat_fclose(f) != 0) ok = false;
    return ok;
}

}  // namespace demo
