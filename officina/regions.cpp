/*
 * Rebuilds a container from a stored skeleton with members set into it. regions_plan turns the
 * members' sizes into a list of pieces, regions_write streams them in order into the sink, and
 * regions_read_back hashes the written members again from the file. The shared state is the Prep:
 * its plan must exist before writing, and the members' written_hash before reading back. The
 * skipped flags decide which bytes between members are passed over.
 */
#include "regions.h"

#include <algorithm>

#include "file_io.h"
#include "platform.h"
#include "work_limits.h"

namespace {
const uint64_t kMaxAlignment = 2048;
}  // namespace

// A piece is marked when the nearest members on both sides are skipped. For skeleton, member A
// (skipped), zeros, member B (skipped), zeros, member C (written), the result is 0 0 1 0 0 0.
// Members themselves stay 0, as do pieces before the first member and after the last.
std::vector<char> regions_between_in_place(const Prep& p) {
    const std::vector<Piece>& pieces = p.plan.pieces;
    std::vector<char> out(pieces.size(), 0);
    size_t run_from = 0;  // first piece after the last member in place
    bool after_in_place = false;
    for (size_t k = 0; k < pieces.size(); k++) {
        // The kind's patch may change the names, so a run holding them is written even between two
        // members in place.
        if (pieces[k].type == Piece::kNames) after_in_place = false;
        if (pieces[k].type != Piece::kMember) continue;
        bool in_place = p.members[pieces[k].from].skipped;
        if (after_in_place && in_place)
            for (size_t j = run_from; j < k; j++) out[j] = 1;
        after_in_place = in_place;
        run_from = k + 1;
    }
    return out;
}

uint64_t regions_bytes_written(const Prep& p) {
    const std::vector<char> between = regions_between_in_place(p);
    uint64_t n = 0;
    for (size_t k = 0; k < p.plan.pieces.size(); k++) {
        const Piece& pc = p.plan.pieces[k];
        // The marks are 0 for member pieces, so a member's own flag is asked instead. One that is
        // not skipped counts in full.
        bool in_place = pc.type == Piece::kMember ? p.members[pc.from].skipped : between[k] != 0;
        if (!in_place) n += pc.size;
    }
    return n;
}

namespace {

// Bytes [at, at + n) of f.  @return false when f is shorter or unreadable.
bool read_at(FILE* f, uint64_t at, uint64_t n, std::vector<unsigned char>* out) {
    out->resize((size_t)n);
    return plat_seek64(f, at) == 0 && fread(out->data(), 1, out->size(), f) == out->size();
}

// The pieces of p into the sink, the skeleton's read from skel as they
// are written: over an earlier rebuild most of them are in place already.
Failure write_pieces(KindWriter& w, const Node& n, Prep* p, const HeaderPatch* patch, FILE* skel, const std::string& path) {
    // A wrong length would make the offsets below point at other bytes, so it is refused before
    // anything reaches the sink.
    if (plat_file_length(skel) != (long long)skeleton_size(n.layout)) return {"", "Lo scheletro di " + n.path + " è danneggiato"};
    const std::string unreadable = "Impossibile leggere il file " + path;
    Sink& s = w.sink();
    // Over an earlier rebuild of the same skeleton the header block past
    // what the kind patches is there already: only the table is written.
    uint64_t head = n.layout.header_size;
    if (s.writes_over()) head = patch == nullptr ? 0 : std::min(head, patch->end(n));
    std::vector<unsigned char> header, names, piece;
    if (!read_at(skel, 0, head, &header)) return {"", unreadable};
    bool has_names = false;
    for (const Piece& pc : p->plan.pieces)
        if (pc.type == Piece::kNames) {
            if (!read_at(skel, pc.from, pc.size, &names)) return {"", unreadable};
            has_names = true;
        }
    // The names are read before the loop because the patch may change them together with the
    // header, which goes out earlier.
    if (patch != nullptr) patch->apply(n, *p, &header, has_names ? &names : nullptr);
    bool first = true;
    const std::vector<char> unchanged = regions_between_in_place(*p);
    for (size_t k = 0; k < p->plan.pieces.size(); k++) {
        const Piece& pc = p->plan.pieces[k];
        // Members are not marked, so a skipped one still goes through w.member below.
        if (unchanged[k]) {
            s.skip(pc.size);
            first = false;
            continue;
        }
        switch (pc.type) {
        case Piece::kSkeleton:
            if (first) {
                s.put(header.data(), header.size());
                // Over an earlier rebuild, a 512-byte piece with 64 header bytes read puts 64 and
                // passes over 448. For a plain file the difference must be 0, since skip marks
                // that sink as failed. The subtraction is unsigned: the header must not outgrow
                // the piece.
                s.skip(pc.size - header.size());
            } else {
                if (!read_at(skel, pc.from, pc.size, &piece)) return {"", unreadable};
                s.put(piece.data(), piece.size());
            }
            break;
        case Piece::kZeros: s.zeros(pc.size); break;
        case Piece::kNames: s.put(names.data(), names.size()); break;
        case Piece::kMember: {
            Failure f = w.member(n.members[pc.from], &p->members[pc.from]);
            if (f.failed()) return f;
            break;
        }
        }
        first = false;
    }
    return {};
}
}  // namespace

std::string regions_check(const Node& n, uint64_t skeleton, std::string (*table)(const Node& n)) {
    const Layout& l = n.layout;
    // Checked first because members, offsets and sizes are paired by index.
    if (l.offsets.size() != n.members.size() || l.sizes.size() != n.members.size())
        return n.path + ": membri e voci non corrispondono";
    // Powers of two from 1 to 2048 pass: 32 & 31 is 0, while 24 & 23 is 16 and is refused.
    if (l.alignment == 0 || l.alignment > kMaxAlignment || (l.alignment & (l.alignment - 1)) != 0)
        return n.path + ": allineamento non valido";
    if (l.header_size > l.file_size) return n.path + ": intestazione più grande del file";
    std::string bad = layout_check(l);
    if (!bad.empty()) return n.path + ": " + bad;
    for (uint64_t o : l.offsets)
        if (o > kMaxFileSize) return n.path + ": offset di un membro non valido";
    bad = table(n);
    if (!bad.empty()) return bad;
    if (skeleton != skeleton_size(l)) return n.path + ": lo scheletro non corrisponde alla disposizione";
    return "";
}

// The members must be planned first, as their sizes are the input. The total stored here is in
// turn what an enclosing container reads as this node's size.
Failure regions_plan(const Node& n, Prep* p) {
    p->sizes.resize(n.members.size());
    for (size_t i = 0; i < n.members.size(); i++) p->sizes[i] = p->members[i].size;
    std::string e = layout_plan(n.layout, p->sizes, &p->plan);
    if (!e.empty()) return {n.path, e};
    p->size = p->plan.total;
    return {};
}

Failure regions_write(KindWriter& w, const Node& n, Prep* p, const HeaderPatch* patch) {
    const std::string path = join_path(w.work(), skeleton_store(n.path));
    FILE* skel = plat_open_input(plat_name_from_utf8(path).c_str());
    if (skel == nullptr) return {"", "Impossibile aprire il file " + path};
    // The file is opened and closed around this call, so write_pieces can return early without
    // leaving it open.
    Failure f = write_pieces(w, n, p, patch, skel, path);
    fclose(skel);
    return f;
}

std::string regions_read_back(FILE* f, uint64_t base, const Node& n, const Prep& p) {
    std::vector<unsigned char> buf(1 << 16);
    for (size_t i = 0; i < n.members.size(); i++) {
        if (p.members[i].skipped) continue;  // as the earlier rebuild checked it
        uint64_t at = base + p.plan.offsets[i], left = p.sizes[i];
        StreamHash h;
        // Each member seeks anew, since read_back on the one before may have moved the position.
        if (left > 0 && plat_seek64(f, at) != 0) return "non rileggibile";
        while (left > 0) {
            // A member of 150000 bytes is read as 65536, 65536 and 18928.
            size_t want = left > buf.size() ? buf.size() : (size_t)left;
            if (fread(buf.data(), 1, want, f) != want) return "membro " + n.members[i].name + " non rileggibile";
            h.add(buf.data(), want);
            left -= want;
        }
        if (h.hex() != p.members[i].written_hash) return "membro " + n.members[i].name + " diverso da quello scritto";
        // The member's start becomes the base, so offsets inside a nested container are taken from
        // there.
        std::string e = read_back(f, at, n.members[i], p.members[i]);
        if (!e.empty()) return e;
    }
    return "";
}
