#include "output_guard.h"

#include <filesystem>
#include <system_error>

#include "platform.h"

namespace fs = std::filesystem;

bool sameFile(const char* a, const char* b) {
    std::error_code ec;
    bool same = fs::equivalent(a, b, ec);
    return !ec && same;
}

void removeOutput(const char* name) {
    std::error_code ec;
    fs::file_type type = fs::symlink_status(name, ec).type();
    // A symbolic link itself is an ordinary entry: removing it leaves its
    // target alone.
    if (!ec && type != fs::file_type::regular && type != fs::file_type::symlink) return;
    plat_unlink(name);
}
