// A stream-to-stream worker run over bytes in memory, for the fuzz targets:
// the bytes go through anonymous temporary files.  Kept free of GoogleTest.
#ifndef VEST_TEST_FUZZ_STREAMS_H
#define VEST_TEST_FUZZ_STREAMS_H

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vt {

// Calls work(src, dst) with src holding `in`; `out` gets whatever it wrote
// to dst.  @return what work returned.
template <class Work>
int run_on_bytes(const std::string& in, std::string& out, Work work) {
    FILE* src = tmpfile();
    FILE* dst = tmpfile();
    if (src == nullptr || dst == nullptr) abort();
    if (!in.empty() && fwrite(in.data(), 1, in.size(), src) != in.size()) abort();
    rewind(src);
    const int result = work(src, dst);
    rewind(dst);
    out.clear();
    char buf[8192];
    for (size_t n; (n = fread(buf, 1, sizeof buf, dst)) > 0;) out.append(buf, n);
    fclose(src);
    fclose(dst);
    return result;
}

}  // namespace vt

#endif
