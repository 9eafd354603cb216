#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "os.h"
#include "platform.h"

namespace fs = std::filesystem;

void plat_remove_output(const char* path) {
    std::error_code ec;
    fs::file_type type = fs::symlink_status(plat_path(path), ec).type();
    if (ec || (type != fs::file_type::regular && type != fs::file_type::symlink)) return;
    plat_unlink(path);
}

int plat_same_file(const char* a, const char* b) {
    std::error_code ec;
    bool same = fs::equivalent(plat_path(a), plat_path(b), ec);
    return !ec && same;
}

namespace {
// The absolute, normal form of a name whose file may not exist yet: the
// part that exists with its links resolved, the rest as spelt.
bool normal_place(const char* path, std::string* out) {
    std::error_code ec;
    fs::path p = fs::absolute(plat_path(path), ec);
    if (!ec) p = fs::weakly_canonical(p, ec);
    if (ec) return false;
    *out = plat_path_name(p.lexically_normal());
    return !out->empty();
}
}  // namespace

int plat_same_path(const char* a, const char* b) {
    std::error_code ea, eb;
    if (fs::exists(plat_path(a), ea) && fs::exists(plat_path(b), eb)) return plat_same_file(a, b);
    std::string na, nb;
    return normal_place(a, &na) && normal_place(b, &nb) && plat_same_name(na.c_str(), nb.c_str());
}

int plat_resolve_link(const char* path, char* out, size_t size) {
    std::error_code ec;
    std::string real = path;
    if (fs::is_symlink(plat_path(path), ec)) {
        fs::path end = fs::canonical(plat_path(path), ec);
        if (!ec) real = plat_path_name(end);
    }
    if (real.size() >= size) return -1;
    memcpy(out, real.c_str(), real.size() + 1);
    return 0;
}

FILE* plat_open_input(const char* path) {
    std::error_code ec;
    if (fs::is_directory(plat_path(path), ec)) return nullptr;
    return fopen(path, "rb");
}

int plat_enter_destination(const char* dest, char* saved) {
    if (plat_getcwd(saved, PLAT_CWD_SIZE) != 0) return PLAT_DEST_NO_CWD;
    plat_mkdir(dest);  // it may exist already
    if (plat_chdir(dest) != 0) return PLAT_DEST_CANNOT_ENTER;
    return PLAT_DEST_OK;
}
