#include "capture.h"

#include <unistd.h>

#include <cstdio>

#include "files.h"

namespace vt {

std::string capture_stdout(const std::function<void()>& fn) {
    ScratchDir d;
    fflush(stdout);
    int saved = dup(1);
    FILE* f = fopen(d.path("o").c_str(), "wb");
    dup2(fileno(f), 1);
    fn();
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    fclose(f);
    return read_file(d.path("o"));
}

}  // namespace vt
