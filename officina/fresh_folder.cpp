#include "fresh_folder.h"

#include <filesystem>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Whether inner is outer or lies below it, by identity: every folder above
// inner that exists is compared with outer as the same file.
bool lies_within(const fs::path& inner, const fs::path& outer) {
    std::error_code ec;
    if (!fs::exists(outer, ec)) return false;
    fs::path p = fs::weakly_canonical(fs::absolute(inner, ec), ec);
    if (ec) p = fs::absolute(inner, ec).lexically_normal();
    for (;;) {
        std::error_code e2;
        if (fs::exists(p, e2) && fs::equivalent(p, outer, e2)) return true;
        if (!p.has_relative_path()) return false;
        p = p.parent_path();
    }
}

}  // namespace

std::string check_fresh_destination(const std::string& dest, const std::vector<std::string>& read_from) {
    fs::path d = fs::u8path(dest);
    for (const std::string& r : read_from) {
        fs::path p = fs::u8path(r);
        if (lies_within(d, p)) return "La destinazione " + dest + " non può stare in " + r + " né coincidere con essa";
        if (lies_within(p, d)) return "La destinazione " + dest + " non può contenere " + r;
    }
    std::error_code ec;
    fs::file_status st = fs::symlink_status(d, ec);
    if (fs::exists(st)) {
        if (!fs::is_directory(fs::status(d, ec))) return dest + " esiste e non è una cartella";
        if (fs::directory_iterator(d, ec) != fs::directory_iterator() || ec) return "La destinazione " + dest + " non è vuota";
    }
    return "";
}

FreshFolder::~FreshFolder() { abandon(); }

std::string FreshFolder::open(const std::string& dest) {
    dest_ = dest;
    fs::path d = fs::u8path(dest);
    while (!d.empty() && !d.has_filename()) d = d.parent_path();  // "a/b/" is a/b
    fs::path parent = d.parent_path();
    std::error_code ec;
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::mt19937 gen((unsigned)std::chrono::steady_clock::now().time_since_epoch().count() ^
                     (unsigned)(uintptr_t)this);
    for (int attempt = 0; attempt < 100; attempt++) {
        char tag[16];
        snprintf(tag, sizeof tag, "%06x", (unsigned)(gen() & 0xFFFFFF));
        fs::path f = parent / fs::u8path("." + d.filename().u8string() + "-parte-" + tag);
        if (fs::create_directory(f, ec) && !ec) {
            fresh_ = f.u8string();
            return "";
        }
        if (!fs::exists(f, ec)) break;
    }
    return "Impossibile creare una cartella accanto a " + dest;
}

std::string FreshFolder::commit() {
    std::error_code ec;
    fs::path d = fs::u8path(dest_);
    // An empty folder in the place was checked before; it goes now, as the
    // folder that replaces it cannot take the place of a folder everywhere.
    std::error_code gone;
    if (fs::exists(fs::symlink_status(d, gone))) fs::remove(d, ec);
    if (!ec) fs::rename(fs::u8path(fresh_), d, ec);
    if (ec) {
        abandon();
        return "Impossibile mettere al suo posto " + dest_;
    }
    fresh_.clear();
    return "";
}

void FreshFolder::abandon() {
    if (fresh_.empty()) return;
    std::error_code ec;
    fs::remove_all(fs::u8path(fresh_), ec);
    fresh_.clear();
}
