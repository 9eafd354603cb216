// Extracts fuzz packs into work/ of a private directory and checks that
// nothing appears anywhere but in it, and only whole textures there.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_scratch.h"
#include "platform.h"
#include "pvmh_extract.h"

namespace {

std::vector<std::string> entries(const char* dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir);
    if (d == nullptr) abort();
    while (struct dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input starts the pack; its last byte asks for that many 256-byte
    // blocks more, so that whole textures can be present without huge inputs.
    std::string pack(reinterpret_cast<const char*>(data), size);
    if (size > 0) {
        size_t extra = (size_t)data[size - 1] * 256;
        for (size_t i = 0; i < extra; i++) pack.push_back((char)(i * 31));
    }
    vt::InScratch scratch("borsolo");
    vt::write_bytes("pack", reinterpret_cast<const uint8_t*>(pack.data()), pack.size());
    if (plat_mkdir("work") != 0) abort();
    FILE* f = fopen("pack", "rb");
    if (f == nullptr) abort();
    int result = VEST_estraiPVMH(f, "pack", "work", nullptr);
    fclose(f);
    if (result < 0 || result > kPvmhTextureIsPack) abort();

    std::vector<std::string> beside = entries(".");
    if (beside.size() != 2) abort();  // the pack and work/, nothing else
    for (const std::string& n : entries("work")) {
        const std::string path = "work/" + n;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 6160) abort();
        unlink(path.c_str());
    }
    if (rmdir("work") != 0) abort();
    return 0;
}
