#include "file_io.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "hash.h"
#include "platform.h"

namespace fs = std::filesystem;

std::string parent_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string join_path(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a.back() == '/' ? a + b : a + "/" + b;
}

std::string make_folders(const std::string& path) {
    if (path.empty()) return "";
    std::error_code ec;
    fs::create_directories(fs::u8path(path), ec);
    if (ec || !fs::is_directory(fs::u8path(path), ec)) return "Impossibile creare la cartella " + path;
    return "";
}

namespace {

// Hands the bytes of f (the file at path) from where it stands to add, a
// chunk at a time, while they stay within max with the have taken before.
// @return "" or an Italian message naming the file.
template <class Add>
std::string read_chunks(FILE* f, const std::string& path, uint64_t max, uint64_t have, Add add) {
    unsigned char buf[65536];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, f)) > 0) {
        if (have + got > max) return "Il file " + path + " supera la dimensione massima";
        add(buf, got);
        have += got;
    }
    return ferror(f) ? "Impossibile leggere il file " + path : "";
}

// Reads straight into a buffer of the file's length: growing it chunk by
// chunk would copy every byte again at each doubling and fault in fresh
// pages for each copy.  Bytes is a std::vector<unsigned char> or a
// std::string, so that a text is read where it is kept, never copied.
template <class Bytes>
std::string read_into(const std::string& path, uint64_t max, Bytes* out) {
    out->clear();
    FILE* f = plat_open_input(plat_name_from_utf8(path).c_str());
    if (f == nullptr) return "Impossibile aprire il file " + path;
    long long length = plat_file_length(f);
    if (length > 0 && (uint64_t)length <= max) {
        out->resize((size_t)length);
        out->resize(fread(&(*out)[0], 1, out->size(), f));
    }
    std::string err =
        read_chunks(f, path, max, out->size(), [out](const unsigned char* b, size_t n) { out->insert(out->end(), b, b + n); });
    fclose(f);
    if (!err.empty()) out->clear();
    return err;
}

}  // namespace

std::string hash_whole(const std::string& path, uint64_t max, std::string* hex) {
    FILE* f = plat_open_input(plat_name_from_utf8(path).c_str());
    if (f == nullptr) return "Impossibile aprire il file " + path;
    StreamHash h;
    std::string err = read_chunks(f, path, max, 0, [&h](const unsigned char* b, size_t n) { h.add(b, n); });
    fclose(f);
    if (err.empty()) *hex = h.hex();
    return err;
}

std::string read_whole(const std::string& path, uint64_t max, std::vector<unsigned char>* out) { return read_into(path, max, out); }

std::string read_text(const std::string& path, uint64_t max, std::string* out) { return read_into(path, max, out); }

std::string write_whole(const std::string& path, const void* data, size_t n) {
    std::string err = make_folders(parent_of(path));
    if (!err.empty()) return err;
    PlatOutput o;
    if (plat_output_open(&o, plat_name_from_utf8(path).c_str()) == nullptr) return "Impossibile creare il file " + path;
    if (n > 0 && plat_fwrite(data, 1, n, o.f) != n) {
        plat_output_abandon(&o);
        return "Impossibile scrivere il file " + path;
    }
    if (plat_output_commit(&o) != 0) return "Impossibile scrivere il file " + path;
    return "";
}

bool file_stamp(const std::string& path, uint64_t* size, long long* stamp) {
    unsigned long long s = 0;
    if (plat_file_stamp(plat_name_from_utf8(path).c_str(), &s, stamp) != 0) return false;
    *size = s;
    return true;
}

std::string read_head(const std::string& path, size_t n, std::vector<unsigned char>* out) {
    out->assign(n, 0);
    FILE* f = plat_open_input(plat_name_from_utf8(path).c_str());
    if (f == nullptr) return "Impossibile aprire il file " + path;
    size_t got = fread(out->data(), 1, n, f);
    bool bad = ferror(f) != 0;
    fclose(f);
    out->resize(got);
    return bad ? "Impossibile leggere il file " + path : "";
}

std::string copy_whole(const std::string& from, const std::string& to, uint64_t max, uint64_t* size, std::string* hash) {
    std::string err = make_folders(parent_of(to));
    if (!err.empty()) return err;
    FILE* in = plat_open_input(plat_name_from_utf8(from).c_str());
    if (in == nullptr) return "Impossibile aprire il file " + from;
    PlatOutput o;
    if (plat_output_open(&o, plat_name_from_utf8(to).c_str()) == nullptr) {
        fclose(in);
        return "Impossibile creare il file " + to;
    }
    std::vector<unsigned char> buf(1 << 20);
    StreamHash h;
    uint64_t total = 0;
    size_t got;
    while (err.empty() && (got = fread(buf.data(), 1, buf.size(), in)) > 0) {
        total += got;
        if (total > max) err = "Il file " + from + " supera la dimensione massima";
        else if (plat_fwrite(buf.data(), 1, got, o.f) != got) err = "Impossibile scrivere il file " + to;
        else h.add(buf.data(), got);
    }
    if (err.empty() && ferror(in)) err = "Impossibile leggere il file " + from;
    fclose(in);
    if (!err.empty()) {
        plat_output_abandon(&o);
        return err;
    }
    if (plat_output_commit(&o) != 0) return "Impossibile scrivere il file " + to;
    *size = total;
    *hash = h.hex();
    return "";
}
