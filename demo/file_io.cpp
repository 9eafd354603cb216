#include "file_io.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform.h"

namespace demo {

std::vector<std::string> filesBelow(const std::string& root) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) out.push_back(it->path().lexically_relative(root).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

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
