#include "destination.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "file_io.h"
#include "hash.h"
#include "platform.h"
#include "paths.h"

namespace fs = std::filesystem;

namespace {

bool is_suffix_letter(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }

// ".NAME-part.XXXXXX": a file a rebuild was writing when it was stopped.
bool is_part_file(const std::string& leaf) {
    const std::string tag = "-part.";
    if (leaf.size() < 1 + 1 + tag.size() + 6 || leaf[0] != '.') return false;
    size_t at = leaf.size() - 6 - tag.size();
    if (leaf.compare(at, tag.size(), tag) != 0) return false;
    return std::all_of(leaf.end() - 6, leaf.end(), is_suffix_letter);
}

bool same(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    bool s = fs::equivalent(a, b, ec);
    return !ec && s;
}

// Whether folder a holds this work's record.
bool holds_record(const fs::path& a, const std::string& identity) {
    std::string text;
    Record r;
    return read_text((a / kRecordName).u8string(), 64ull << 20, &text).empty() && record_read(text, &r).empty() &&
           r.work == identity;
}

// A folder that holds every file of the game with its size is the game,
// or a copy of it, wherever it was moved: not to be written into.
bool looks_like_game(const fs::path& a, const WorkTree& t, const std::string& identity) {
    if (t.single_file || t.files.empty()) return false;
    for (const Node& n : t.files) {
        uint64_t size = 0;
        long long stamp = 0;
        if (!file_stamp((a / fs::u8path(n.name)).u8string(), &size, &stamp) || size != n.size) return false;
    }
    return !holds_record(a, identity);
}

// The game folder against the destination, by what the file system says
// they are rather than by how they are spelt.
std::string check_game(const fs::path& dest, const WorkTree& t, const std::string& identity) {
    std::error_code ec;
    fs::path d = fs::weakly_canonical(fs::absolute(dest, ec), ec);
    fs::path game = fs::u8path(t.origin);
    bool game_there = !t.origin.empty() && fs::exists(game, ec);
    if (game_there && t.single_file && same(d / game.filename(), game))
        return "La destinazione coincide con l'origine dei file";
    bool self = true;
    for (fs::path a = d; !a.empty(); a = a.parent_path()) {
        if (game_there && !t.single_file && same(a, game))
            return self ? "La destinazione coincide con la cartella del gioco" : "La destinazione sta dentro la cartella del gioco";
        if (!self && looks_like_game(a, t, identity))
            return "La destinazione sta dentro " + a.u8string() + ", che contiene i file del gioco";
        self = false;
        if (a == a.parent_path()) break;
    }
    if (game_there) {
        fs::path g = fs::canonical(game, ec);
        for (fs::path a = g.parent_path(); !ec && !a.empty(); a = a.parent_path()) {
            if (same(a, d)) return "La destinazione contiene la cartella del gioco";
            if (a == a.parent_path()) break;
        }
    }
    return "";
}

}  // namespace

EarlierRecord destination_record(const std::string& dest) {
    EarlierRecord e;
    std::error_code ec;
    fs::path path = fs::u8path(dest) / kRecordName;
    e.there = fs::is_regular_file(fs::symlink_status(path, ec));
    if (!e.there) return e;
    std::string text;
    e.error = read_text(path.u8string(), 64ull << 20, &text);
    if (e.error.empty()) e.error = record_read(text, &e.record);
    return e;
}

std::string destination_open(const std::string& dest, const std::string& work, const WorkTree& t, Destination* d,
                             EarlierRecord* early) {
    *d = Destination();
    d->root = dest;
    std::string err = check_destination(work, dest, t.origin);
    if (!err.empty()) return err;
    std::string identity = work_identity(t);
    fs::path root = fs::u8path(dest);
    std::error_code ec;
    err = check_game(root, t, identity);
    if (!err.empty()) return err;
    fs::file_status st = fs::status(root, ec);
    if (!fs::exists(st)) return "";
    if (!fs::is_directory(st)) return dest + " esiste e non è una cartella";
    EarlierRecord own;
    if (early == nullptr) {
        own = destination_record(dest);
        early = &own;
    }
    if (early->there) {
        if (!early->error.empty()) return join_path(dest, kRecordName) + ": " + early->error;
        d->record = std::move(early->record);
        if (d->record.work != identity)
            return "La destinazione " + dest + " è la ricostruzione di un'altra cartella di lavoro";
        d->rebuilt_before = true;
    }
    std::vector<std::string> strays;
    fs::recursive_directory_iterator it(root, ec), end;
    if (ec) return "Impossibile leggere la cartella " + dest;
    for (; it != end; it.increment(ec)) {
        if (ec) return "Impossibile leggere la cartella " + dest;
        std::string rel = it->path().lexically_relative(root).generic_u8string();
        fs::file_status own = it->symlink_status(ec);
        bool recorded = d->record.files.count(rel) != 0;
        if (fs::is_directory(own) && !recorded) continue;
        if (fs::is_symlink(own)) {
            if (fs::is_directory(fs::status(it->path(), ec)))
                return join_path(dest, rel) + " è un collegamento a una cartella: la destinazione non si scrive attraverso i collegamenti";
            if (recorded) d->links.insert(rel);
            else strays.push_back(rel);
        } else if (fs::is_regular_file(own)) {
            if (rel == kRecordName && d->rebuilt_before) continue;
            if (is_part_file(it->path().filename().u8string())) d->part_files.push_back(it->path().u8string());
            else if (!recorded) strays.push_back(rel);
        } else if (recorded) {
            return join_path(dest, rel) + " non è un file regolare: la ricostruzione non lo sostituisce";
        } else {
            strays.push_back(rel);
        }
    }
    if (!strays.empty()) {
        std::sort(strays.begin(), strays.end());
        return "La destinazione contiene " + join_path(dest, strays[0]) +
               ", che non viene da una ricostruzione di questa cartella di lavoro";
    }
    return "";
}

Earlier destination_earlier(const Destination& d, const std::string& rel, const std::string& key) {
    Earlier e;
    auto it = d.record.files.find(rel);
    if (it == d.record.files.end()) return e;
    const RecordEntry& was = it->second;
    std::string path = join_path(d.root, rel);
    uint64_t size = 0;
    long long stamp = 0;
    if (d.links.count(rel) != 0) e.hand = "è stato sostituito da un collegamento";
    else if (!file_stamp(path, &size, &stamp)) e.hand = "manca";
    else if (size != was.size) e.hand = "è stato cambiato";
    else if (stamp != was.stamp) {
        // Touched: only the bytes tell.
        FILE* f = plat_open_input(plat_name_from_utf8(path).c_str());
        std::string hash;
        KeyList blocks(was.blocks.size(), kHashDigits);
        bool same = f != nullptr && (was.blocks.empty() ? hash_rest(f, &hash) && hash == was.hash
                                                         : hash_blocks(f, 0, blocks.size(), &blocks) && blocks == was.blocks);
        if (!same) e.hand = "è stato cambiato";
        else e.stamp = stamp;  // the record takes the new time, so the bytes are read once
        if (f != nullptr) fclose(f);
    }
    e.intact = e.hand.empty();
    e.keep = e.intact && was.sources == key;
    return e;
}

std::string destination_folder(Destination* d, const std::string& rel) {
    fs::path root = fs::u8path(d->root);
    // The destination and the folders above it may be reached through
    // links; below it nothing is.
    std::vector<fs::path> outer, inner;
    for (fs::path p = root; !p.empty(); p = p.parent_path()) {
        outer.push_back(p);
        if (p == p.parent_path()) break;
    }
    std::reverse(outer.begin(), outer.end());
    fs::path below;
    for (const fs::path& part : fs::u8path(rel)) inner.push_back(root / (below /= part));
    std::error_code ec;
    for (const fs::path& p : outer) {
        if (fs::is_directory(fs::status(p, ec))) continue;
        if (!fs::create_directory(p, ec) || ec) return "Impossibile creare la cartella " + p.u8string();
        d->made_folders.push_back(p.u8string());
    }
    for (const fs::path& p : inner) {
        fs::file_status st = fs::symlink_status(p, ec);
        if (fs::is_directory(st)) continue;
        if (fs::exists(st) || !fs::create_directory(p, ec) || ec) return "Impossibile creare la cartella " + p.u8string();
        d->made_folders.push_back(p.u8string());
    }
    return "";
}

void destination_undo_folders(Destination* d) {
    for (auto it = d->made_folders.rbegin(); it != d->made_folders.rend(); ++it) {
        std::error_code ec;
        fs::remove(fs::u8path(*it), ec);  // only an empty folder goes
    }
    d->made_folders.clear();
}

void destination_clear_parts(Destination* d) {
    for (const std::string& p : d->part_files) {
        std::error_code ec;
        fs::remove(fs::u8path(p), ec);
    }
    d->part_files.clear();
}
