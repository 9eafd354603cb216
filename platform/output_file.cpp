// Outputs written under a fresh name beside their destination and put in
// its place only when complete.
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>

#include "os.h"
#include "platform.h"

namespace fs = std::filesystem;

namespace {

// Enough of the destination's name to tell whose fresh file it is, short
// enough that ".NAME-part.XXXXXX" stays within any system's name length.
const size_t kNameKept = 32;
const int kAttempts = 100;

// The end of a chain of links, whether the file there exists or not: a
// file replaced through a link stays where the link leads.  A loop of links
// ends at the limit and fails later, when it is opened.
fs::path link_end(const fs::path& path) {
    fs::path end = path;
    std::error_code ec;
    for (int i = 0; i < 40 && fs::is_symlink(end, ec); i++) {
        fs::path to = fs::read_symlink(end, ec);
        if (ec) break;
        end = to.is_absolute() ? to : end.parent_path() / to;
    }
    return end;
}

// Six letters or digits, seldom the same twice in a row, on one thread or
// several; a name that is taken all the same is skipped when it is created.
std::string fresh_suffix() {
    static std::atomic<unsigned long long> serial{0};
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    unsigned long long v = (serial.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ULL;
    v ^= (unsigned long long)std::chrono::steady_clock::now().time_since_epoch().count();
    v ^= (unsigned long long)std::hash<std::thread::id>()(std::this_thread::get_id()) << 17;
    v ^= v >> 31;  // spread the serial's and the clock's bits over all six letters
    v *= 0xBF58476D1CE4E5B9ULL;
    v ^= v >> 29;
    std::string s(6, '0');
    for (char& c : s) {
        c = kDigits[v % 36];
        v /= 36;
    }
    return s;
}

}  // namespace

namespace {

// A new file ".NAME-part.XXXXXX" beside dest, in o.
FILE* create_fresh(PlatOutput* o, const fs::path& dest, const char* like) {
    // Cut as the system spells names, so that no character is cut in two.
    const fs::path::string_type name = dest.filename().native().substr(0, kNameKept);
    for (int i = 0; i < kAttempts && o->f == nullptr; i++) {
        fs::path leaf(".");
        leaf += name;
        leaf += "-part." + fresh_suffix();
        std::string fresh = plat_path_name(dest.parent_path() / leaf);
        int taken = 0;
        o->f = plat_create_new(fresh.c_str(), like, &taken);
        if (o->f != nullptr) o->fresh = fresh;
        else if (!taken) break;
    }
    return o->f;
}

}  // namespace

FILE* plat_stage_open(PlatOutput* o, const char* dest) {
    *o = PlatOutput();
    fs::path p = plat_path(dest);
    o->dest = dest;
    if (p.filename().empty() || o->dest.empty()) return nullptr;
    return create_fresh(o, p, nullptr);
}

int plat_stage_close(PlatOutput* o) {
    if (o->f == nullptr) return -1;
    int r = plat_fclose(o->f);
    o->f = nullptr;
    return r;
}

FILE* plat_output_open(PlatOutput* o, const char* dest) {
    *o = PlatOutput();
    fs::path end = link_end(plat_path(dest));
    std::error_code ec;
    fs::file_status st = fs::status(end, ec);
    bool exists = fs::exists(st);
    o->dest = plat_path_name(end);
    if (!o->dest.empty() && plat_names_device(end)) {
        o->f = fopen(o->dest.c_str(), "wb");  // a device that no folder shows
        return o->f;
    }
    if (!fs::status_known(st) || end.filename().empty() || o->dest.empty()) return nullptr;
    if (exists && !fs::is_regular_file(st)) {
        if (fs::is_directory(st)) return nullptr;
        o->f = fopen(o->dest.c_str(), "wb");  // a device or a pipe: written directly
        return o->f;
    }
    // A read-only file stays as it is: a new file in its place would get
    // round the protection.
    if (exists && !plat_can_write(o->dest.c_str())) return nullptr;
    return create_fresh(o, end, exists ? o->dest.c_str() : nullptr);
}

int plat_output_commit(PlatOutput* o) {
    if (o->f == nullptr) return -1;
    int r = plat_fclose(o->f);
    o->f = nullptr;
    if (o->fresh.empty()) return r;
    if (r == 0) r = plat_replace(o->fresh.c_str(), o->dest.c_str());
    if (r != 0) plat_unlink(o->fresh.c_str());
    o->fresh.clear();
    return r;
}

void plat_output_abandon(PlatOutput* o) {
    if (o->f != nullptr) fclose(o->f);
    o->f = nullptr;
    if (!o->fresh.empty()) plat_unlink(o->fresh.c_str());
    o->fresh.clear();
}
