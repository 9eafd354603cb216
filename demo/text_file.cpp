#include "text_file.h"

#include <cstdio>
#include <vector>

#include "platform.h"

namespace demo {

bool readText(const std::string& path, std::string& out) {
    out.clear();
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    long size = -1;
    if (fseek(f, 0, SEEK_END) == 0) size = ftell(f);
    bool ok = size >= 0 && fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        std::vector<char> buf(size_t(size) + 1);
        long n = text_read(f, buf.data(), buf.size());
        ok = n >= 0;
        if (ok) out.assign(buf.data(), size_t(n));
    }
    fclose(f);
    return ok;
}

}  // namespace demo
