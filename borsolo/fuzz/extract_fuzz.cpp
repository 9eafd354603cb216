// Extracts fuzz packs inside a private directory and checks that nothing
// appears anywhere but in it, and only whole textures there.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pvmh_extract.h"

namespace {

std::string outer, work, home;

std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) abort();
    while (struct dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
    return names;
}

void removeSandbox() {
    for (const std::string& n : entries(work)) unlink((work + "/" + n).c_str());
    rmdir(work.c_str());
    rmdir(outer.c_str());
}

// outer/ holds only work/, the directory every extraction runs in; the
// fuzzer itself stays where it was started, so its findings land there.
void makeSandbox() {
    char tmpl[] = "/tmp/borsolo-fuzz-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) abort();
    outer = tmpl;
    work = outer + "/work";
    char cwd[4096];
    if (mkdir(work.c_str(), 0700) != 0 || getcwd(cwd, sizeof cwd) == nullptr) abort();
    home = cwd;
    atexit(removeSandbox);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (outer.empty()) makeSandbox();
    // The input starts the pack; its last byte asks for that many 256-byte
    // blocks more, so that whole textures can be present without huge inputs.
    std::string pack(reinterpret_cast<const char*>(data), size);
    if (size > 0) {
        size_t extra = (size_t)data[size - 1] * 256;
        for (size_t i = 0; i < extra; i++) pack.push_back((char)(i * 31));
    }
    FILE* f = tmpfile();
    if (f == nullptr) abort();
    if (!pack.empty() && fwrite(pack.data(), 1, pack.size(), f) != pack.size()) abort();
    rewind(f);
    if (chdir(work.c_str()) != 0) abort();
    int result = VEST_estraiPVMH(f, nullptr);
    fclose(f);
    if (result < 0 || result > kPvmhCannotWrite) abort();

    std::vector<std::string> besideWork = entries(outer);
    if (besideWork.size() != 1 || besideWork[0] != "work") abort();
    for (const std::string& n : entries(work)) {
        struct stat st;
        if (lstat(n.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 6160) abort();
        unlink(n.c_str());
    }
    if (chdir(home.c_str()) != 0) abort();
    return 0;
}
