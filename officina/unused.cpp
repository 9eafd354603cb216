#include "unused.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string_view>
#include <unordered_set>

#include "glossary.h"
#include "file_io.h"
#include "parallel.h"
#include "platform.h"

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
    std::vector<std::string> files, folders;
};

// One folder of the work folder (rel "" for the top), without what is
// below its folders: those come back to be listed in turn.  The entry's
// own type, which the listing gives, tells a folder; a link to a folder is
// neither listed nor entered, as the files in it are no part of the tree.
void list_folder(const std::string& root, const std::string& rel, Listing* out) {
    const std::string above = rel.empty() ? "" : rel + "/";
    std::vector<PlatEntry> entries;
    plat_list_folder(plat_name_from_utf8(join_path(root, rel)).c_str(), &entries);
    for (const PlatEntry& e : entries) {
        if (rel.empty() && (e.name == kManifestName || e.name == kHiddenDir || e.name == kGlossaryName)) continue;
        if (e.folder) {
            if (!e.link) out->folders.push_back(above + e.name);
            continue;
        }
        out->files.push_back(above + e.name);
    }
}

}  // namespace

std::vector<std::string> work_files(const std::string& work) {
    // Folder by folder on threads that take the next folder not yet
    // listed; one with none to take waits while others may still find some.
    std::mutex mu;
    std::condition_variable changed;
    std::vector<std::string> queue{""}, found;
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
            list_folder(work, rel, &l);
            lock.lock();
            busy--;
            found.insert(found.end(), std::make_move_iterator(l.files.begin()), std::make_move_iterator(l.files.end()));
            queue.insert(queue.end(), std::make_move_iterator(l.folders.begin()), std::make_move_iterator(l.folders.end()));
            changed.notify_all();
        }
    });
    return found;
}

std::vector<std::string> unused_files(std::vector<std::string> listed, const WorkTree& t) {
    Wanted wanted;
    for (const Node& n : t.files) expected(n, &wanted);
    std::vector<std::string> out;
    for (std::string& f : listed)
        if (wanted.paths.count(f) == 0) out.push_back(std::move(f));
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> unused_files(const std::string& work, const WorkTree& t) { return unused_files(work_files(work), t); }

std::string unused_message(const std::string& path) {
    return path + ": file non usato: non corrisponde a nessun file del gioco";
}
