#include "work_claim.h"

#include <filesystem>

#include "file_io.h"
#include "platform.h"
#include "work_tree.h"

namespace fs = std::filesystem;

namespace {

const char kClaimName[] = "apri-in-corso";

// What a folder holds besides the claim of a run: anything makes it no
// empty work folder.
bool holds_more(const fs::path& w) {
    std::error_code ec;
    for (fs::directory_iterator it(w, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename() != fs::u8path(kHiddenDir)) return true;
        for (fs::directory_iterator in(it->path(), ec); !ec && in != end; in.increment(ec))
            if (in->path().filename() != kClaimName) return true;
    }
    return static_cast<bool>(ec);  // unreadable: not known to be empty
}

}  // namespace

std::string claim_work_folder(const std::string& work, std::string* claim) {
    std::error_code ec;
    fs::path w = fs::u8path(work);
    if (fs::exists(w, ec) && !fs::is_directory(w, ec)) return work + " esiste e non è una cartella";
    const std::string busy = "La cartella di lavoro " + work + " non è vuota";
    if (fs::exists(w, ec) && holds_more(w)) return busy;
    fs::create_directories(fs::u8path(join_path(work, kHiddenDir)), ec);
    if (ec) return "Impossibile creare la cartella " + work;
    std::string file = join_path(join_path(work, kHiddenDir), kClaimName);
    int r = plat_claim(plat_name_from_utf8(file).c_str());
    if (r == PLAT_CLAIM_HELD)
        return "Un altro apri sta già scrivendo nella cartella di lavoro " + work + " (se nessun apri è in corso, cancellare " +
               file + ")";
    if (r == PLAT_CLAIM_FAILED) return "Impossibile scrivere nella cartella " + work;
    // Claimed: whatever another run wrote before is still refused.
    if (holds_more(w)) {
        plat_unclaim(plat_name_from_utf8(file).c_str());
        return busy;
    }
    *claim = file;
    return "";
}
