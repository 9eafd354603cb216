// Whether a folder tells letter case apart, asked of the folder itself:
// the system says nothing of a drive that ignores case (a USB stick, a
// share, a folder marked so), and one system may hold folders of both.
#include <cctype>
#include <filesystem>
#include <string>

#include "os.h"
#include "platform.h"

namespace fs = std::filesystem;

int plat_folder_ignores_case(const char* folder) {
    // A staged file has a name no file had, in small letters; should the
    // run be killed before it is removed, it is a part file as any other.
    PlatOutput probe;
    fs::path small = plat_path(folder) / "case";
    if (plat_stage_open(&probe, plat_path_name(small).c_str()) == nullptr) return -1;
    int result = -1;
    fs::path fresh = plat_path(probe.fresh.c_str());
    std::string leaf = fresh.filename().string();  // letters and digits of ASCII alone
    for (char& c : leaf) c = (char)toupper((unsigned char)c);
    PlatIdentity made, capital;
    if (plat_stage_close(&probe) == 0 && plat_file_identity(probe.fresh.c_str(), &made) == 0) {
        std::string other = plat_path_name(fresh.parent_path() / leaf);
        result = plat_file_identity(other.c_str(), &capital) == 0 && capital == made ? 1 : 0;
    }
    plat_output_abandon(&probe);
    return result;
}
