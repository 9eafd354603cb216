#include "unused.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <unordered_set>

#include "glossary.h"
#include "parallel.h"

namespace fs = std::filesystem;

namespace {

// The paths the tree accounts for; views into the tree's own paths, and
// into forms, which keeps the names with a suffix.
struct Wanted {
    std::unordered_set<std::string_view> paths;
    std::deque<std::string> forms;
};

void expected(const Node& n, Wanted* w) {
    if (n.kind != NodeKind::kFile) {
        for (const Node& m : n.members) expected(m, w);
        return;
    }
    if (n.form == FormKind::kNone) {
        w->paths.insert(n.path);
    } else {
        w->forms.push_back(n.path + form_suffix(n.form));
        w->paths.insert(w->forms.back());
    }
}

// Past a few threads listing gains little: the file system's own locks and
// the memory each new thread sets up take the rest.
constexpr unsigned kThreads = 8;

struct Listing {
    std::vector<std::string> unused, folders;
};

// One folder of the work folder (rel "" for the top), without what is
// below its folders: those come back to be listed in turn.  The entry's
// own type, which the listing gives, tells a folder; a link to a folder is
// neither listed nor entered, as the files in it are no part of the tree.
void list_folder(const fs::path& root, const std::string& rel, const Wanted& w, Listing* out) {
    std::error_code ec;
    const fs::path folder = rel.empty() ? root : root / fs::u8path(rel);
    // Every path below begins with the folder's: cut it off rather than
    // take each one apart.
    const std::string prefix = (folder / "").generic_u8string();
    const std::string above = rel.empty() ? "" : rel + "/";
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().generic_u8string();
        if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
        else name = it->path().filename().generic_u8string();
        if (rel.empty() && (name == kManifestName || name == kHiddenDir || name == kGlossaryName)) continue;
        const bool link = it->is_symlink(ec);
        if (it->is_directory(ec)) {
            if (!link) out->folders.push_back(above + name);
            continue;
        }
        std::string path = above + name;
        if (w.paths.count(path) == 0) out->unused.push_back(std::move(path));
    }
}

}  // namespace

std::vector<std::string> unused_files(const std::string& work, const WorkTree& t) {
    Wanted wanted;
    for (const Node& n : t.files) expected(n, &wanted);
    const fs::path root = fs::u8path(work);
    // Folder by folder on threads that take the next folder not yet
    // listed; one with none to take waits while others may still find some.
    std::mutex mu;
    std::condition_variable changed;
    std::vector<std::string> queue{""}, out;
    size_t busy = 0;
    const unsigned threads = std::min(all_cores(), kThreads);
    for_each_index(threads, threads, [&](size_t) {
        std::unique_lock<std::mutex> lock(mu);
        while (true) {
            changed.wait(lock, [&] { return !queue.empty() || busy == 0; });
            if (queue.empty()) return;
            std::string rel = std::move(queue.back());
            queue.pop_back();
            busy++;
            lock.unlock();
            Listing l;
            list_folder(root, rel, wanted, &l);
            lock.lock();
            busy--;
            out.insert(out.end(), std::make_move_iterator(l.unused.begin()), std::make_move_iterator(l.unused.end()));
            queue.insert(queue.end(), std::make_move_iterator(l.folders.begin()), std::make_move_iterator(l.folders.end()));
            changed.notify_all();
        }
    });
    std::sort(out.begin(), out.end());
    return out;
}

std::string unused_message(const std::string& path) {
    return path + ": file non usato: non corrisponde a nessun file del gioco";
}
