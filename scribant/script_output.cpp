#include "script_output.h"

#include "platform.h"
#include "result.h"

int write_script_file(const char* dest, const unsigned char* bytes, size_t n) {
    PlatOutput out;
    if (plat_output_open(&out, dest) == nullptr) return kFileFailed;
    if (plat_fwrite(bytes, 1, n, out.f) != n) {
        plat_output_abandon(&out);
        return kScriptWriteFailed;
    }
    return plat_output_commit(&out) == 0 ? kOk : kScriptWriteFailed;
}
