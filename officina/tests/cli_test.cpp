// Officina end to end: generated game trees opened, edited and rebuilt.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>
#include <nlohmann/json.hpp>

#include "cli_fixture.h"
#include "cp1252.h"
#include "e2e_png.h"
#include "immagini.h"
#include "l62c_bytes.h"
#include "script_bytes.h"
#include "e2e_tree.h"
#include "tree_maker.h"
#include "vest/bytes.h"

namespace fs = std::filesystem;
using ot::Bytes;

namespace {

std::string lf_only(const Bytes& b) {
    std::string o;
    for (unsigned char c : b)
        if (c != '\r') o += (char)c;
    return o;
}
std::string replace_once(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << "not in the text: " << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

class OfficinaCli : public vt::CliFixture {
protected:
    OfficinaCli() : vt::CliFixture("Officina") {}
    std::string p(const std::string& rel) { return dir.path(rel); }
    FileTree tree(const std::string& root) { return read_tree(p(root)); }
    void expect_same_tree(const std::string& a, const std::string& b, const std::string& what) {
        ::expect_same_tree(tree(a), tree(b), what);
    }
    std::string text(const std::string& rel) { return vt::read_file(p(rel)); }
    // Rewrites a dump text of the work folder with one change, saved with
    // LF or CR LF line ends as an editor may.
    void edit_text(const std::string& rel, const std::string& from, const std::string& to, bool crlf_ends) {
        ASSERT_TRUE(exists(rel)) << rel;
        std::string t = replace_once(lf_only(ot::read_file(p(rel))), from, to);
        vt::write_file(p(rel), crlf_ends ? vt::crlf(t) : t);
    }
    // The file directly in `folder` whose name begins with `starts` and ends
    // with `ends`.
    std::string text_of(const std::string& folder, const std::string& starts, const std::string& ends = ".txt") {
        std::string hit;
        for (auto& f : fs::directory_iterator(p(folder))) {
            const std::string n = f.path().filename().string();
            if (n.compare(0, starts.size(), starts) == 0 && n.size() > ends.size() &&
                n.compare(n.size() - ends.size(), ends.size(), ends) == 0)
                hit = folder + "/" + n;
        }
        return hit;
    }
};

std::vector<Bytes> members(size_t count, size_t max_size, uint32_t seed) {
    std::vector<Bytes> m;
    for (size_t i = 0; i < count; i++) {
        Bytes b = ot::random_bytes((i * 7919 + seed) % max_size, seed + (uint32_t)i);
        if (!b.empty()) b[0] = 'x';  // never a magic by chance
        m.push_back(b);
    }
    return m;
}

std::vector<std::string> names_for(size_t count) {
    std::vector<std::string> n;
    for (size_t i = 0; i < count; i++) n.push_back("file" + std::to_string(i) + ".bin");
    return n;
}

// Every entry (files and folders) with its modification time, to prove a
// tree was not touched.
std::map<std::string, int64_t> stamps(const std::string& root) {
    std::map<std::string, int64_t> m;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        struct stat st;
        if (lstat(e.path().c_str(), &st) == 0)
            m[e.path().lexically_relative(root).generic_string()] = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
    }
    return m;
}

void append_bytes(void* ctx, void* data, int size) {
    Bytes* out = (Bytes*)ctx;
    out->insert(out->end(), (const unsigned char*)data, (const unsigned char*)data + size);
}

std::string as_string(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The PNG saved again by another writer, as an editor would: other bytes,
// the same pixels.
Bytes saved_again(const Bytes& png) {
    const Picture im = decode_png(as_string(png));
    return im.w == 0 ? Bytes{} : vt::game_bytes(encode_png(im));
}

// With no edit at all the rebuilt tree is the original byte for byte, and
// the original is never written, for every layout of archive real games
// have: also once every editable form has been saved again by an editor
// with nothing changed in it.
TEST_F(OfficinaCli, NoEditGivesTheOriginalBackForEveryLayout) {
    struct Case {
        const char* what;
        size_t plain;         // members of no known kind, after the mixed ones
        vt::AfsShape shape;   // header 0: right after the entry table
        bool mixed = true;    // a script, a texture, an L62C script and an empty member first
        bool nested = false;  // the archive goes inside one without names
    };
    const Case cases[] = {
        {"as Arcolet writes", 5, {2048, 2048, vt::AfsShape::kNoNames}},
        {"name table after the table", 12, {2048, 2048, vt::AfsShape::kAfterTable}},
        {"512 KiB header, 600 members, names at its end", 600, {512 * 1024, 2048, vt::AfsShape::kHeaderEnd}},
        {"520 members in a header block of 8192", 516, {8192, 2048, vt::AfsShape::kAfterTable}},
        {"tightly packed", 40, {0, 1, vt::AfsShape::kAfterTable}},
        {"nested archive with names inside one without", 2, {2048, 16, vt::AfsShape::kAfterTable}, true, true},
        {"members on 2048, no fill after the last", 2, {2048, 2048, vt::AfsShape::kNoNames, true}},
        {"no members", 0, {2048, 2048, vt::AfsShape::kNoNames}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_over();
        std::vector<Bytes> m;
        if (c.mixed)
            m = {vt::make_script("Ciao 3", "come stai?", "Benvenuto \x81", "Seconda riga"),
                 ot::make_texture(0x01, 0x01, 8, 8, ot::random_bytes(128, 3), true, 3),
                 ot::compress(vt::make_script("Compresso", "riga", "altra", "fine")), Bytes{}};
        for (const Bytes& b : members(c.plain, 3000, (uint32_t)c.plain)) m.push_back(b);
        if (c.plain > 3) m[m.size() - c.plain + 2].clear();  // an empty member among the plain ones too
        vt::AfsShape shape = c.shape;
        if (shape.header == 0) shape.header = 8 + 8 * m.size() + 8;
        const bool named = shape.names != vt::AfsShape::kNoNames;
        Bytes afs = ot::make_afs(m, shape, named ? names_for(m.size()) : std::vector<std::string>{});
        if (c.nested)
            afs = ot::make_afs({members(1, 101, 1)[0], afs, vt::make_script("Fuori", "b", "c", "d")}, {});
        ot::write_file(p("orig/data/a.afs"), afs);
        ot::write_file(p("orig/scripts/ev.dat"), vt::make_script("Una", "Due", "Tre", "Quattro"));
        ot::write_file(p("orig/readme.bin"), members(1, 5001, 77)[0]);
        const auto before = stamps(p("orig"));
        const auto orig = tree("orig");
        vt::RunResult r = run({"apri", "orig", "work", "-q"});
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out, "");  // quiet: nothing when all went well
        EXPECT_TRUE(exists("work/officina.json"));
        EXPECT_TRUE(fs::is_directory(p("work/data/a.afs")));
        if (!c.nested && c.plain > 0) {
            // The last member by its stored name, or by its number.
            const size_t last = m.size() - 1;
            char numbered[16];
            snprintf(numbered, sizeof numbered, "%03zu.unkn", last + 1);
            EXPECT_TRUE(exists("work/data/a.afs/" + (named ? "file" + std::to_string(last) + ".bin" : std::string(numbered))));
        }
        r = run({"ricostruisci", "work", "dest", "-q"});
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out, "");
        expect_same_tree("orig", "dest", c.what);
        EXPECT_EQ(stamps(p("orig")), before) << "the original was written";
        EXPECT_TRUE(tree("orig") == orig);

        int saved = 0;
        for (const auto& [rel, bytes] : tree("work")) {
            if (rel[0] == '.') continue;
            const std::string ext = rel.size() > 4 ? rel.substr(rel.size() - 4) : "";
            if (ext == ".txt") vt::write_file(p("work/" + rel), "\xEF\xBB\xBF" + vt::crlf(lf_only(bytes))), saved++;
            if (ext == ".png") ot::write_file(p("work/" + rel), saved_again(bytes)), saved++;
        }
        EXPECT_GE(saved, c.mixed ? 4 : 1);
        ASSERT_EQ(run({"ricostruisci", "work", "dest2", "-q"}).status, 0);
        expect_same_tree("orig", "dest2", "after saving again");
    }
}

struct AfsEntry {
    uint32_t offset, size;
};
std::vector<AfsEntry> afs_entries(const Bytes& a) {
    std::vector<AfsEntry> v;
    for (uint32_t i = 0; a.size() >= 8 && i < read_le32(&a[4]) && 16 + 8 * i <= a.size(); i++)
        v.push_back({read_le32(&a[8 + 8 * i]), read_le32(&a[12 + 8 * i])});
    return v;
}
Bytes slice(const Bytes& b, size_t at, size_t n = std::string::npos) {
    const size_t from = std::min(at, b.size()), to = n == std::string::npos ? b.size() : std::min(b.size(), at + n);
    return Bytes(b.begin() + (long)from, b.begin() + (long)std::max(from, to));
}
Bytes afs_member(const Bytes& a, size_t i) {
    auto e = afs_entries(a);
    if (i >= e.size() || (uint64_t)e[i].offset + e[i].size > a.size()) return vt::game_bytes("<missing>");
    return slice(a, e[i].offset, e[i].size);
}
// The name table an archive points to from just after its entries.
Bytes name_table(const Bytes& a) {
    const uint32_t n = read_le32(&a[4]), at = read_le32(&a[8 + 8 * n]), size = read_le32(&a[12 + 8 * n]);
    return (uint64_t)at + size <= a.size() ? slice(a, at, size) : vt::game_bytes("<outside>");
}
// The dump text of a script, without the fill its stanzas end with.
std::string dump_without_fill(const Bytes& script) {
    std::string dump, log;
    EXPECT_EQ(scribant_dump_bytes(script.data(), script.size(), &dump, &log), 0) << log;
    for (size_t at; (at = dump.find("{00}")) != std::string::npos;) dump.erase(at, 4);
    return dump;
}

// Bytes of no known kind: never a magic by chance.
Bytes plain_member(size_t n, uint32_t seed) {
    Bytes b = ot::random_bytes(n, seed);
    if (!b.empty()) b[0] = 'x';
    return b;
}
Bytes expand(const Bytes& packed) {
    std::vector<unsigned char> plain;
    EXPECT_EQ(l62c_expand_bytes(packed.data(), packed.size(), &plain), 0);
    return plain;
}
std::string first_difference(const Bytes& a, const Bytes& b) {
    const size_t n = std::min(a.size(), b.size());
    size_t k = 0;
    while (k < n && a[k] == b[k]) k++;
    if (k == n && a.size() == b.size()) return "";
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " + std::to_string(k);
}

// Archives inside archives (one packed tight, with a texture and a PVMH
// pack in it), compressed scripts, a bare script file, a font and a damaged
// archive, on one and on many threads: the same work folder and the
// original again.  Then edits deep inside are rebuilt inside out, each
// container in the shape of its original, the members behind a grown one
// moved on, every untouched member unchanged.
TEST_F(OfficinaCli, NestedTreeIsTheSameWhateverTheThreads) {
    Bytes script = ot::sample_script();
    Bytes inner = ot::make_afs({ot::compress(script), ot::random_bytes(5000, 2)}, {});
    Bytes outer = ot::make_afs({ot::random_bytes(3000, 3), inner, ot::compress(script)}, {2048, 2048, ot::AfsShape::kAfterTable},
                               {"a.bin", "inner.afs", "ev.dat"});
    Bytes broken = ot::make_afs({ot::random_bytes(100, 4)}, {});
    write_le32(&broken[12], 999999);  // a member past the end of the file
    ot::write_file(p("orig/outer.afs"), outer);
    ot::write_file(p("orig/scripts/ev.dat"), script);
    ot::write_file(p("orig/broken.afs"), broken);
    // Resources one after another, and the splitter's dropped last bytes.
    Bytes seq = ot::compress(script);
    Bytes tex = ot::make_texture(0x01, 0x01, 4, 4, ot::random_bytes(32, 6), true);
    seq.insert(seq.end(), tex.begin(), tex.end());
    seq.push_back(0x55);
    seq.push_back(0x66);
    ot::write_file(p("orig/seq.bin"), seq);
    // A big file of no known kind, copied through a buffer.
    Bytes movie((17u << 20) + 5, 0x3C);
    movie[0] = 'x';
    movie.back() = 0x99;
    ot::write_file(p("orig/movie.bin"), movie);
    // A script whose dump text's name a file of the game holds already.
    ot::write_file(p("orig/b/ev.dat"), script);
    ot::write_file(p("orig/b/ev.dat.txt"), ot::random_bytes(20, 7));
    // Many members of every kind, in a named and in an unnamed archive, and
    // a font.
    std::vector<Bytes> many = {vt::make_script("Ciao 7", "come stai?", "Benvenuto \x81", "Seconda riga"),
                               ot::make_texture(0x01, 0x01, 8, 8, ot::random_bytes(128, 7), true, 7),
                               ot::compress(vt::make_script("Compresso", "riga", "altra", "fine")), {}};
    for (int i = 0; i < 40; i++)
        many.push_back(i % 3 ? members(1, 100 + i + 1, 100 + (uint32_t)i)[0]
                             : vt::make_script("T" + std::to_string(i), "b", "c", "d"));
    ot::write_file(p("orig/mixed/a.afs"), ot::make_afs(many, {2048, 2048, ot::AfsShape::kAfterTable}, names_for(many.size())));
    ot::write_file(p("orig/mixed/b.afs"), ot::make_afs(many, {8192, 16}));
    ot::write_file(p("orig/mixed/fonts/eng24.fnt"), ot::random_bytes(12288, 1));
    // The archive to edit deep inside: a tight one, a texture and a pack in it.
    const Bytes ev = vt::make_script("Ciao dentro", "riga due", "riga tre", "riga quattro");
    const std::vector<Bytes> tight = {members(1, 6, 1)[0], ev, members(1, 3, 2)[0]};
    const Bytes tight_afs = ot::make_afs(tight, {8 + 8 * 3 + 8, 1, ot::AfsShape::kAfterTable}, {"a", "ev.dat", "b"});
    const Bytes tex_deep = ot::make_texture(0x01, 0x01, 8, 8, ot::random_bytes(128, 11), true, 11);
    vt::PvmhShape disc;
    disc.header = 88, disc.flags = 0x000F, disc.entry_ends = true, disc.slot_marks = true;
    const Bytes pack = ot::make_pvmh({"tex_a", "tex_b"},
                                     {vt::make_vq_texture(ot::random_bytes(6144, 4)), vt::make_vq_texture(ot::random_bytes(6144, 5))}, disc);
    const std::vector<Bytes> deep = {members(1, 101, 3)[0], tight_afs, tex_deep, pack, members(1, 4001, 4)[0]};
    const Bytes deep_afs = ot::make_afs(deep, {4096, 2048, ot::AfsShape::kAfterTable}, {"p", "inner.afs", "t.pvr", "pack.pvm", "q"});
    ot::write_file(p("orig/game/outer.afs"), deep_afs);

    vt::RunResult r1 = run({"apri", "orig", "work1", "-j", "1", "-q"});
    ASSERT_EQ(r1.status, 0) << r1.out;
    vt::RunResult r = run({"apri", "orig", "work8", "-j", "8", "-v"});
    ASSERT_EQ(r.status, 0) << r.out;
    // Off a terminal: one line per file, no carriage return.
    for (const char* f : {"\nouter.afs\n", "\nscripts/ev.dat\n", "\nseq.bin\n"})
        EXPECT_NE(("\n" + r.out).find(f), std::string::npos) << f << "\n" << r.out;
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
    EXPECT_NE(r.out.find("7 archivi aperti, 1 file di più risorse divisi, 37 testi e 7 immagini modificabili"),
              std::string::npos)
        << r.out;
    expect_same_tree("work1", "work8", "work folders");
    EXPECT_TRUE(exists("work1/outer.afs/inner.afs/001.l62c.txt"));
    EXPECT_TRUE(exists("work1/outer.afs/ev.dat.l62c.txt"));
    EXPECT_TRUE(exists("work1/scripts/ev.dat.txt"));
    EXPECT_FALSE(exists("work1/scripts/ev.dat"));
    EXPECT_TRUE(exists("work1/broken.afs"));
    EXPECT_TRUE(ot::read_file(p("work1/movie.bin")) == movie);
    EXPECT_TRUE(exists("work1/seq.bin/001.l62c.txt"));
    EXPECT_TRUE(exists("work1/seq.bin/002.gbix.pvr.png"));
    EXPECT_TRUE(fs::is_directory(p("work1/game/outer.afs/inner.afs"))) << "the nested archive is a folder, not a file";
    r = run({"stato", "work1"});
    EXPECT_NE(r.out.find("broken.afs"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("b/ev.dat: il nome b/ev.dat.txt è già preso da un altro file"), std::string::npos) << r.out;
    ASSERT_EQ(run({"ricostruisci", "work1", "dest1", "-j", "1", "-q"}).status, 0);
    ASSERT_EQ(run({"ricostruisci", "work8", "dest8", "-j", "8", "-q"}).status, 0);
    expect_same_tree("orig", "dest1", "one thread");
    expect_same_tree("orig", "dest8", "eight threads");

    // One line of the tight archive's script grows past its stanza.
    const std::string long_line(5000, 'x');
    const std::string ev_txt = "work8/game/outer.afs/inner.afs/ev.dat.txt";
    ASSERT_TRUE(exists(ev_txt));
    std::string t = lf_only(ot::read_file(p(ev_txt)));
    ASSERT_NE(t.find("Ciao dentro"), std::string::npos) << t;
    vt::write_file(p(ev_txt), t.replace(t.find("Ciao dentro"), 11, long_line));
    Image img;  // the last image edited
    auto edit_png = [&](const std::string& png_path, const std::function<void(Image&)>& change) {
        ASSERT_TRUE(exists(png_path)) << png_path;
        Bytes png = ot::read_file(p(png_path));
        std::string err;
        ASSERT_EQ(png_decode(png.data(), png.size(), &img, &err), 0) << err;
        change(img);
        std::vector<uint8_t> out;
        ASSERT_EQ(png_encode(img, &out), 0);
        ot::write_file(p(png_path), out);
    };
    // Texel (3, 5) of the texture opaque red.
    edit_png("work8/game/outer.afs/t.pvr.gbix.pvr.png", [](Image& im) {
        const uint8_t red[4] = {0xFF, 0, 0, 0xFF};
        std::copy(red, red + 4, im.pixels.begin() + (5 * im.width + 3) * 4);
    });
    // Row of blocks 3 of the second pack texture becomes a copy of row 0:
    // no block the codebook lacks.
    edit_png("work8/game/outer.afs/pack.pvm.pvmh/tex_b.pvrt.pvr.png", [](Image& im) {
        for (uint32_t y = 6; y < 8; y++)
            std::copy(im.pixels.begin() + (y - 6) * im.width * 4, im.pixels.begin() + (y - 5) * im.width * 4,
                      im.pixels.begin() + y * im.width * 4);
    });
    const std::vector<uint8_t> vq_edited = img.pixels;
    ASSERT_EQ(run({"ricostruisci", "work8", "dest", "-q"}).status, 0);

    const Bytes now = ot::read_file(p("dest/game/outer.afs"));
    auto oe = afs_entries(deep_afs), ne = afs_entries(now);
    ASSERT_EQ(ne.size(), 5u);
    EXPECT_EQ(ne[0].offset, 4096u);
    for (const auto& e : ne) EXPECT_EQ(e.offset % 2048, 0u);
    EXPECT_GT(ne[2].offset, oe[2].offset) << "members behind the grown archive move on";
    EXPECT_TRUE(afs_member(now, 0) == deep[0]);
    EXPECT_TRUE(afs_member(now, 4) == deep[4]);
    EXPECT_TRUE(slice(name_table(now), 48, 44) == slice(name_table(deep_afs), 48, 44));
    EXPECT_EQ(read_le32(&name_table(now)[48 + 44]), ne[1].size);

    const Bytes in = afs_member(now, 1);
    auto ie = afs_entries(in);
    ASSERT_EQ(ie.size(), 3u);
    EXPECT_EQ(ie[0].offset, afs_entries(tight_afs)[0].offset);
    EXPECT_EQ(ie[1].offset, ie[0].offset + ie[0].size);
    EXPECT_EQ(ie[2].offset, ie[1].offset + ie[1].size);
    EXPECT_TRUE(afs_member(in, 0) == tight[0]);
    EXPECT_TRUE(afs_member(in, 2) == tight[2]);
    std::string want = dump_without_fill(ev);
    want.replace(want.find("Ciao dentro"), 11, long_line);
    EXPECT_EQ(dump_without_fill(afs_member(in, 1)), want);

    Bytes want_tex = tex_deep;
    want_tex[32 + 2 * twiddle(3, 5)] = 0x00, want_tex[33 + 2 * twiddle(3, 5)] = 0xF8;
    EXPECT_TRUE(afs_member(now, 2) == want_tex);

    const Bytes new_pack = afs_member(now, 3);
    ASSERT_EQ(new_pack.size(), pack.size());
    const size_t slot1 = 8 + 88 + 6176;
    EXPECT_TRUE(slice(new_pack, 0, slot1 + 16) == slice(pack, 0, slot1 + 16)) << "the first texture and all headers";
    EXPECT_TRUE(decode_vq(as_string(slice(new_pack, slot1, 6160))).rgba == vq_edited) << "blocks the codebook can hold come back exactly";
    EXPECT_TRUE(slice(new_pack, slot1 + 6160) == slice(pack, slot1 + 6160));
}

// An edited script goes into its L62C member, the archive keeps its header
// block, alignment and name table, every other member its bytes; then edits
// of every kind of script and every shape of archive.
TEST_F(OfficinaCli, EditedScriptIsInsertedAndTheArchiveKeepsItsShape) {
    Bytes script = ot::sample_script();
    Bytes other = ot::random_bytes(4000, 9);
    Bytes afs = ot::make_afs({other, ot::compress(script), other}, {8192, 2048, ot::AfsShape::kHeaderEnd},
                             {"one.bin", "ev.dat", "three.bin"});
    ot::write_file(p("orig/ev.afs"), afs);
    ASSERT_EQ(run({"apri", "orig", "work", "-q"}).status, 0);
    std::string t = text("work/ev.afs/ev.dat.l62c.txt");
    std::string dump;
    std::string log;
    ASSERT_EQ(scribant_dump_bytes(script.data(), script.size(), &dump, &log), 0);
    ASSERT_EQ(t, cp1252_to_utf8(dump));
    // Replace the first word of the scene by a longer, accented one.
    size_t at = t.find("<text>");
    ASSERT_NE(at, std::string::npos);
    size_t word = at + 6;
    while (t[word] == '\r' || t[word] == '\n') word++;
    t.insert(word, "Perché così, città ");
    vt::write_file(p("work/ev.afs/ev.dat.l62c.txt"), t);
    vt::RunResult st = run({"stato", "work", "--formato", "json"});
    EXPECT_NE(st.out.find("\"tradotte\": 1,"), std::string::npos) << st.out;
    // A width for the project's text lines: warnings only, the file still goes in.
    vt::RunResult narrow = run({"controlla", "work", "--larghezza", "10"});
    EXPECT_EQ(narrow.status, 0) << narrow.out;
    EXPECT_NE(narrow.out.find("ev.afs/ev.dat.l62c.txt:"), std::string::npos) << narrow.out;
    vt::RunResult wide = run({"controlla", "work"});
    EXPECT_EQ(wide.status, 0);
    EXPECT_GT(std::count(narrow.out.begin(), narrow.out.end(), '\n'), std::count(wide.out.begin(), wide.out.end(), '\n'))
        << narrow.out << wide.out;
    // The project's width, set when the game is opened: the checks use it
    // from then on.
    ASSERT_EQ(run({"apri", "orig", "w2", "--larghezza", "10", "-q"}).status, 0);
    vt::RunResult w2 = run({"controlla", "w2"});
    EXPECT_NE(w2.out.find("ev.afs/ev.dat.l62c.txt:5:17: avviso: [0100] riga di testo di 33 caratteri: supera la "
                          "larghezza di 10"),
              std::string::npos)
        << w2.out;
    vt::RunResult r = run({"ricostruisci", "work", "dest"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("1 modificati"), std::string::npos) << r.out;
    // The lines left untranslated in the translated stanza: warnings, printed
    // as controlla prints them, and the file rebuilt all the same.
    EXPECT_EQ(r.out.find(wide.out.substr(0, wide.out.find("Officina controlla"))), 0u) << r.out << wide.out;
    EXPECT_NE(wide.out.find("ev.afs/ev.dat.l62c.txt:"), std::string::npos) << wide.out;
    EXPECT_NE(wide.out.find(": avviso: "), std::string::npos) << wide.out;
    Bytes out = ot::read_file(p("dest/ev.afs"));
    ASSERT_GE(out.size(), 8192u);
    EXPECT_EQ(read_le32(&out[4]), 3u);
    EXPECT_EQ(read_le32(&out[8]), 8192u);
    uint32_t off[3], size[3];
    for (int i = 0; i < 3; i++) {
        off[i] = read_le32(&out[8 + 8 * i]);
        size[i] = read_le32(&out[12 + 8 * i]);
        EXPECT_EQ(off[i] % 2048, 0u);
    }
    EXPECT_TRUE(Bytes(out.begin() + off[0], out.begin() + off[0] + size[0]) == other);
    EXPECT_TRUE(Bytes(out.begin() + off[2], out.begin() + off[2] + size[2]) == other);
    std::vector<unsigned char> plain;
    ASSERT_EQ(l62c_expand_bytes(&out[off[1]], size[1], &plain), 0);
    std::string new_dump;
    ASSERT_EQ(scribant_dump_bytes(plain.data(), plain.size(), &new_dump, &log), 0);
    EXPECT_NE(new_dump.find("Perch\xE9 cos\xEC, citt\xE0 "), std::string::npos);
    // The name table moved behind the grown members, with the new size.
    uint32_t names = read_le32(&out[8192 - 8]);
    ASSERT_EQ(names % 2048, 0u);
    ASSERT_GT(names, off[2]);
    EXPECT_EQ(std::string((const char*)&out[names + 48], 6), "ev.dat");
    EXPECT_EQ(read_le32(&out[names + 48 + 44]), size[1]);
    EXPECT_EQ(out.size() % 2048, 0u);

    // Edited dump texts, in plain script files, in an archive of 300 named
    // members, in an L62C member and in a tightly packed archive, end up in
    // the rebuilt game; every archive keeps the original's shape; the work
    // folder alone is enough; -j 1 and -j 8 write the same bytes.
    start_over();
    Bytes ev = vt::make_script("Ciao viaggiatore", "come stai?", "Benvenuto \x81", "Seconda riga");
    Bytes ev2 = vt::make_script("Ciao due", "come va?", "Benvenuto due", "Seconda riga");
    Bytes c = vt::make_script("Ciao C", "riga C", "terza C", "quarta C");
    Bytes d = vt::make_script("Compresso", "riga D", "terza D", "quarta D");
    Bytes e = vt::make_script("Ciao E", "riga E", "terza E", "quarta E");
    std::vector<Bytes> big;
    std::vector<std::string> big_names;
    for (uint32_t i = 0; i < 300; i++) {
        big.push_back(plain_member(50 + i % 70, i));
        big_names.push_back("m" + std::to_string(i) + ".bin");
    }
    big[289] = c, big_names[289] = "ev_c.dat";
    big[5] = ot::compress(d), big_names[5] = "ev_d.l62c";
    const std::vector<Bytes> tight = {plain_member(7, 1), e, plain_member(3, 2), plain_member(1, 3)};
    ot::write_file(p("orig/scripts/ev.dat"), ev);
    ot::write_file(p("orig/scripts/ev2.dat"), ev2);
    ot::write_file(p("orig/game/big.afs"), ot::make_afs(big, {4096, 2048, ot::AfsShape::kAfterTable}, big_names));
    ot::write_file(p("orig/game/tight.afs"),
                   ot::make_afs(tight, {8 + 8 * 4 + 8, 1, ot::AfsShape::kAfterTable}, {"a.bin", "ev_e.dat", "b", "c"}));
    ot::write_file(p("orig/readme.bin"), plain_member(3000, 8));
    const auto orig = tree("orig");
    ASSERT_EQ(run({"-q", "apri", "orig", "lav"}).status, 0);
    edit_text("lav/scripts/ev.dat.txt", "Ciao viaggiatore", "Salve, \xC3\xA8 un piacere davvero", false);
    edit_text("lav/scripts/ev2.dat.txt", "Seconda riga", "Riga pi\xC3\xB9 lunga di prima, \xC3\xA0\xC3\xA8\xC3\xAC\xC3\xB2\xC3\xB9", true);
    edit_text(text_of("lav/game/big.afs", "ev_c.dat"), "Ciao C", "Ok", false);
    edit_text(text_of("lav/game/big.afs", "ev_d.l62c"), "Compresso", "Compresso e tradotto", true);
    edit_text(text_of("lav/game/tight.afs", "ev_e.dat"), "Ciao E", "Ciao E, tradotto molto pi\xC3\xB9 a lungo", false);
    fs::rename(p("orig"), p("orig.moved"));
    fs::create_directories(p("elsewhere"));
    fs::rename(p("lav"), p("elsewhere/lav"));
    r = run({"-q", "-j", "1", "ricostruisci", "elsewhere/lav", "dest1"});
    ASSERT_EQ(r.status, 0) << "-j 1\n" << r.out;
    r = run({"-q", "-j", "8", "ricostruisci", "elsewhere/lav", "dest8"});
    ASSERT_EQ(r.status, 0) << "-j 8\n" << r.out;
    const auto rebuilt = tree("dest1");
    EXPECT_TRUE(rebuilt == tree("dest8")) << "-j 1 and -j 8 wrote different bytes";
    ASSERT_EQ(rebuilt.size(), orig.size());
    std::map<std::string, Bytes> was_tree(orig.begin(), orig.end()), now_tree(rebuilt.begin(), rebuilt.end());
    for (size_t i = 0; i < orig.size(); i++) EXPECT_EQ(rebuilt[i].first, orig[i].first);
    EXPECT_TRUE(now_tree["readme.bin"] == was_tree["readme.bin"]);
    ot::write_file(p("rebuilt.l62c"), afs_member(now_tree["game/big.afs"], 5));
    vt::RunResult l62c = vt::run_tool("Pressivo", {"-e", "rebuilt.l62c", "rebuilt.plain"}, dir.dir());
    EXPECT_EQ(l62c.status, 0) << l62c.out;
    EXPECT_TRUE(l62c.out.find(", OK") != std::string::npos && l62c.out.find("incoerenti") == std::string::npos)
        << "a well-formed L62C file\n" << l62c.out;
    struct Edited {
        const char* what;
        Bytes rebuilt, original;
        std::string from, to;
    } edited[] = {
        {"plain script, LF", now_tree["scripts/ev.dat"], ev, "Ciao viaggiatore", "Salve, \xE8 un piacere davvero"},
        {"plain script, CR LF", now_tree["scripts/ev2.dat"], ev2, "Seconda riga", "Riga pi\xF9 lunga di prima, \xE0\xE8\xEC\xF2\xF9"},
        {"member 290", afs_member(now_tree["game/big.afs"], 289), c, "Ciao C", "Ok"},
        {"L62C member", expand(afs_member(now_tree["game/big.afs"], 5)), d, "Compresso", "Compresso e tradotto"},
        {"tightly packed member", afs_member(now_tree["game/tight.afs"], 1), e, "Ciao E", "Ciao E, tradotto molto pi\xF9 a lungo"},
    };
    for (const auto& x : edited) {
        SCOPED_TRACE(x.what);
        // The stanza's zero fill follows the new length; the rest is the
        // untranslated dump with just the edit.
        EXPECT_EQ(dump_without_fill(x.rebuilt), replace_once(dump_without_fill(x.original), x.from, x.to));
        EXPECT_TRUE(slice(x.rebuilt, x.rebuilt.size() < 17 ? 0 : x.rebuilt.size() - 17) == vt::game_bytes("TRAILER-DATA-0123"))
            << "the data behind the script block";
    }
    Bytes was = was_tree["game/big.afs"], now = now_tree["game/big.afs"];
    auto we = afs_entries(was), ne = afs_entries(now);
    ASSERT_EQ(ne.size(), 300u);
    EXPECT_EQ(ne[0].offset, we[0].offset) << "header block size";
    Bytes wt = name_table(was), nt = name_table(now);
    ASSERT_EQ(nt.size(), wt.size());
    for (size_t i = 0; i < 300; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ne[i].offset % 2048, 0u);
        if (i != 289 && i != 5) {
            EXPECT_TRUE(afs_member(now, i) == afs_member(was, i));
        }
        EXPECT_TRUE(slice(nt, 48 * i, 44) == slice(wt, 48 * i, 44)) << "name and date";
        EXPECT_EQ(read_le32(&nt[48 * i + 44]), ne[i].size) << "size in the name table";
    }
    EXPECT_EQ(now.size() % 2048, 0u);
    const size_t table_end = 8 + 8 * 300 + 8;
    EXPECT_TRUE(slice(now, table_end, 4096 - table_end) == Bytes(4096 - table_end, 0));
    was = was_tree["game/tight.afs"], now = now_tree["game/tight.afs"];
    we = afs_entries(was), ne = afs_entries(now);
    ASSERT_EQ(ne.size(), 4u);
    EXPECT_EQ(ne[0].offset, we[0].offset);
    for (size_t i = 0; i + 1 < 4; i++) EXPECT_EQ(ne[i + 1].offset, ne[i].offset + ne[i].size) << "packed back to back";
    for (size_t i : {0, 2, 3}) EXPECT_TRUE(afs_member(now, i) == afs_member(was, i));
    EXPECT_TRUE(slice(name_table(now), 48, 44) == slice(name_table(was), 48, 44));

    // One edited member of each shape of archive: the rebuilt archive is the
    // one the original's layout gives for the new member, byte for byte
    // (header block, alignment, zero fill, name table with its dates and the
    // new size).
    struct Variant {
        const char* what;
        ot::AfsShape shape;  // header 0: right after the entry table
        size_t plain;        // members of no known kind, after the mixed ones
        bool nested;         // the archive goes inside one without names
    };
    const Variant variants[] = {
        {"header block of 2048, members on 2048", {2048, 2048, ot::AfsShape::kNoNames}, 2, false},
        {"name table after the members", {2048, 2048, ot::AfsShape::kAfterTable}, 3, false},
        {"header block of 512 KiB, name table pointer at its end", {0x80000, 2048, ot::AfsShape::kHeaderEnd}, 2, false},
        {"520 members", {8192, 2048, ot::AfsShape::kAfterTable}, 516, false},
        {"tightly packed members", {0, 1, ot::AfsShape::kAfterTable}, 6, false},
        {"nested archive with names inside one without", {2048, 16, ot::AfsShape::kAfterTable}, 2, true},
        {"members on 2048, no fill after the last", {2048, 2048, ot::AfsShape::kNoNames, true}, 2, false},
    };
    auto variant_archive = [](const Variant& v, std::vector<Bytes> m) {
        for (size_t i = 0; i < v.plain; i++) m.push_back(plain_member(1 + (i * 37) % 300, (uint32_t)i + 10));
        ot::AfsShape shape = v.shape;
        if (shape.header == 0) shape.header = 8 + 8 * m.size() + 8;
        std::vector<std::string> names;
        for (size_t i = 0; i < m.size(); i++) names.push_back("member" + std::to_string(i));
        Bytes a = ot::make_afs(m, shape, names);
        if (v.nested) a = ot::make_afs({plain_member(100, 1), a, vt::make_script("Fuori", "b", "c", "d")}, {});
        return a;
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.what);
        start_over();
        std::vector<Bytes> m = {vt::make_script("Ciao 3", "come stai?", "Benvenuto \x81", "Seconda riga"),
                                ot::make_texture(0x01, 0x01, 8, 8, ot::random_bytes(128, 3), true, 3),
                                ot::compress(vt::make_script("Compresso", "riga", "altra", "fine")), Bytes{}};
        ot::write_file(p("orig/game/x.afs"), variant_archive(v, m));
        ASSERT_EQ(run({"-q", "apri", "orig", "lav"}).status, 0);
        std::string edit;
        for (const auto& [rel, bytes] : tree("lav"))
            if (rel[0] != '.' && lf_only(bytes).find("<text>Ciao 3") != std::string::npos) edit = rel;
        ASSERT_FALSE(edit.empty());
        edit_text("lav/" + edit, "Ciao 3", "Ciao 3, tradotto", false);
        r = run({"-q", "ricostruisci", "lav", "dest"});
        ASSERT_EQ(r.status, 0) << r.out;
        Bytes x = ot::read_file(p("dest/game/x.afs"));
        Bytes member = v.nested ? afs_member(afs_member(x, 1), 0) : afs_member(x, 0);
        EXPECT_EQ(dump_without_fill(member), replace_once(dump_without_fill(m[0]), "Ciao 3", "Ciao 3, tradotto"));
        m[0] = member;
        EXPECT_EQ(first_difference(x, variant_archive(v, m)), "");
    }
}

// A text that cannot go in stops its own file only: status 2, the file and
// the line named, every finding printed, the destination as it was.
TEST_F(OfficinaCli, BrokenTextStopsOnlyItsFile) {
    Bytes script = ot::sample_script();
    ot::write_file(p("orig/a/ev.dat"), script);
    ot::write_file(p("orig/b.afs"), ot::make_afs({ot::random_bytes(10, 5)}, {}));
    ot::write_file(p("orig/c.bin"), ot::random_bytes(10, 6));
    ASSERT_EQ(run({"apri", "orig", "work", "-q"}).status, 0);
    std::string t = text("work/a/ev.dat.txt");
    size_t end = t.rfind("</stanza>");
    ASSERT_NE(end, std::string::npos);
    // A character the table lacks besides, in a stanza otherwise untranslated.
    t = t.substr(0, end);
    size_t text = t.find("<text>");
    ASSERT_NE(text, std::string::npos);
    t.insert(text + 6, "Città ’ ");
    vt::write_file(p("work/a/ev.dat.txt"), t);
    // An earlier rebuild in the destination stays whole: a failed run
    // writes none of its files.
    vt::write_file(p("work/a/ev.dat.txt"), get("work/.officina/testi/a/ev.dat.txt"));
    ASSERT_EQ(run({"ricostruisci", "work", "dest", "-q"}).status, 0);
    vt::write_file(p("work/a/ev.dat.txt"), t);
    vt::RunResult r = run({"ricostruisci", "work", "dest"});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("1 modificati"), std::string::npos) << r.out;
    // Every finding as controlla prints it, then the file named once.
    vt::RunResult c = run({"controlla", "work"});
    EXPECT_EQ(c.status, 2);
    EXPECT_NE(c.out.find("a/ev.dat.txt:50:1: errore: [1101] stanza non chiusa"), std::string::npos) << c.out;
    EXPECT_NE(c.out.find("Officina controlla: 1 testi, 1 con errori, 3 errori, 4 avvisi"), std::string::npos) << c.out;
    std::string findings = c.out.substr(0, c.out.find("Officina controlla"));
    EXPECT_EQ(std::count(findings.begin(), findings.end(), '\n'), 7) << c.out;
    EXPECT_EQ(r.out.find(findings), 0u) << r.out << "\n" << findings;
    EXPECT_NE(r.out.find("\nerrore: a/ev.dat: il testo a/ev.dat.txt ha 3 errori e non è inserito\n"), std::string::npos)
        << r.out;
    vt::RunResult s = run({"stato", "work", "--formato", "json"});
    EXPECT_EQ(s.status, 0);
    EXPECT_NE(s.out.find("\"errori\": 3"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("\"file\": \"a/ev.dat.txt\""), std::string::npos) << s.out;
    EXPECT_NE(r.out.find("1 non riusciti"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1),
              "Ricostruzione non riuscita, la destinazione è rimasta com'era - Operazione non riuscita\n");
    EXPECT_TRUE(ot::read_file(p("dest/a/ev.dat")) == script);
    std::vector<std::string> left;
    for (const auto& f : fs::recursive_directory_iterator(p("dest")))
        left.push_back(f.path().lexically_relative(p("dest")).generic_string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".officina-ricostruzione.json", "a", "a/ev.dat", "b.afs", "c.bin"}))
        << "no fresh file is left behind";

    // A character the table lacks in a stanza otherwise whole, beside a text
    // with only warnings, into a destination not there yet: the error's line
    // and column named, the warning printed, no folder left behind.
    start_over();
    ot::write_file(p("orig/scripts/ev.dat"), vt::make_script("Ciao viaggiatore", "come stai?", "Benvenuto \x81", "Seconda riga"));
    ot::write_file(p("orig/scripts/ev2.dat"), vt::make_script("Ciao due", "come va?", "Benvenuto due", "Seconda riga"));
    ot::write_file(p("orig/game/x.afs"),
                   ot::make_afs({vt::make_script("Uno", "b", "c", "d"), ot::compress(vt::make_script("Compresso", "riga", "altra", "fine"))},
                                {2048, 2048, ot::AfsShape::kAfterTable}, {"uno.dat", "due.dat"}));
    ot::write_file(p("orig/readme.bin"), members(1, 3001, 8)[0]);
    ASSERT_EQ(run({"apri", "orig", "work", "-q"}).status, 0);
    // 1-based line and column of the first byte of what in the text.
    auto line_col = [](const std::string& s, const std::string& what) {
        const size_t at = s.find(what);
        EXPECT_NE(at, std::string::npos) << what;
        const size_t start = s.rfind('\n', at) == std::string::npos ? 0 : s.rfind('\n', at) + 1;
        return std::make_pair(std::count(s.begin(), s.begin() + (long)start, '\n') + 1, (long)(at - start) + 1);
    };
    std::string ev = lf_only(ot::read_file(p("work/scripts/ev.dat.txt")));
    const auto [line, col] = line_col(ev, "Ciao viaggiatore");
    ev.replace(ev.find("Ciao viaggiatore"), 4, "Ci\xE2\x80\x99" "ao");
    vt::write_file(p("work/scripts/ev.dat.txt"), vt::crlf(ev));
    std::string ev2 = lf_only(ot::read_file(p("work/scripts/ev2.dat.txt")));
    ev2.replace(ev2.find("Seconda riga"), 12, "Riga tradotta");
    vt::write_file(p("work/scripts/ev2.dat.txt"), ev2);
    const long warned = line_col(ev2, "Benvenuto due").first;
    r = run({"ricostruisci", "work", "fresh"});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("scripts/ev.dat.txt:" + std::to_string(line) + ":"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 non riusciti"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(p("fresh"))) << "a failed rebuild leaves no folder it made";
    EXPECT_NE(r.out.find("la destinazione è rimasta com'era - Operazione non riuscita\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("scripts/ev2.dat.txt:" + std::to_string(warned) + ":"), std::string::npos) << r.out;
    c = run({"controlla", "work"});
    EXPECT_EQ(c.status, 2) << c.out;
    EXPECT_NE(c.out.find("scripts/ev.dat.txt:" + std::to_string(line) + ":" + std::to_string(col + 2) + ": "),
              std::string::npos)
        << c.out;
    EXPECT_NE(c.out.find("U+2019"), std::string::npos) << c.out;
}

// Finds, anywhere in a JSON document, the object that names `file`.
const nlohmann::json* object_naming(const nlohmann::json& j, const std::string& file) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.value().is_string() && it.value().get<std::string>().find(file) != std::string::npos) return &j;
    }
    if (j.is_structured())
        for (const auto& v : j)
            if (const nlohmann::json* hit = object_naming(v, file)) return hit;
    return nullptr;
}

// stato: the figures of every text, the least finished first (one that
// cannot be read before all), the images, the file that failed its
// round-trip proof, as a table and as JSON.
TEST_F(OfficinaCli, StatoPutsTheLeastFinishedFirst) {
    for (const char* f : {"orig/a.dat", "orig/b.dat", "orig/c.dat"}) ot::write_file(p(f), ot::sample_script());
    ot::write_file(p("orig/t.pvr"), ot::make_texture(0x01, 0x01, 4, 4, ot::random_bytes(32, 6), true));
    ASSERT_EQ(run({"apri", "orig", "work", "-q"}).status, 0);
    std::string t = text("work/b.dat.txt");
    size_t at = t.find("<text>");
    ASSERT_NE(at, std::string::npos);
    t.insert(at + 6, "Perché ");
    vt::write_file(p("work/b.dat.txt"), t);
    fs::remove(p("work/c.dat.txt"));
    vt::RunResult r = run({"stato", "work", "--formato", "json"});
    ASSERT_EQ(r.status, 0) << r.out;
    nlohmann::json j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["testi"].size(), 3u) << r.out;
    struct Row {
        const char* file;
        int righe, tradotte, uguali;
        double percentuale;
    } rows[] = {// a text that cannot be read is never finished
                {"c.dat.txt", 0, 0, 0, 0},
                {"a.dat.txt", 13, 0, 13, 0},
                {"b.dat.txt", 13, 1, 12, 100.0 / 13}};
    for (size_t i = 0; i < 3; i++) {
        const nlohmann::json& row = j["testi"][i];
        EXPECT_EQ(row["file"], rows[i].file) << i;
        EXPECT_EQ(row["righe"], rows[i].righe) << rows[i].file;
        EXPECT_EQ(row["tradotte"], rows[i].tradotte) << rows[i].file;
        EXPECT_EQ(row["uguali"], rows[i].uguali) << rows[i].file;
        EXPECT_NEAR(row["percentuale"].get<double>(), rows[i].percentuale, 1e-9) << rows[i].file;
    }
    EXPECT_TRUE(j["testi"][0].contains("problema"));
    EXPECT_EQ(j["totale"]["righe"], 26);
    EXPECT_EQ(j["totale"]["tradotte"], 1);
    EXPECT_EQ(j["totale"]["errori"], 1);
    EXPECT_EQ(j["immagini"]["totale"], 1);
    EXPECT_EQ(j["immagini"]["modificate"], 0);
    r = run({"stato", "work"});
    size_t c = r.out.find("\nc.dat.txt "), a = r.out.find("\na.dat.txt "), b = r.out.find("\nb.dat.txt ");
    EXPECT_TRUE(c != std::string::npos && c < a && a < b && b != std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nb.dat.txt                                          5      13         1      12"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("   7.7%\n"), std::string::npos) << r.out;

    // Generated scripts: the figures stanza by stanza, the file that failed
    // its round-trip proof named, the errors of controlla counted per text.
    auto edit = [](const std::string& path, const std::string& from, const std::string& to) {
        std::string t = lf_only(ot::read_file(path));
        const size_t at = t.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        vt::write_file(path, t.replace(at, from.size(), to));
    };
    start_over();
    ot::write_file(p("orig/scripts/ev.dat"), vt::make_script("Ciao viaggiatore", "come stai?", "Benvenuto \x81", "Seconda riga"));
    ot::write_file(p("orig/scripts/ev2.dat"), vt::make_script("Ciao due", "come va?", "Benvenuto due", "Seconda riga"));
    ot::write_file(p("orig/scripts/bad.dat"), vt::make_script("Senza", "riempimento", "alla", "fine!", false));
    ASSERT_EQ(run({"apri", "orig", "lav", "-q"}).status, 0);
    EXPECT_TRUE(fs::exists(p("lav/scripts/bad.dat"))) << "a file that fails the proof stays as it is";
    EXPECT_FALSE(fs::exists(p("lav/scripts/bad.dat.txt"))) << "a file that fails the proof is not offered";
    edit(p("lav/scripts/ev.dat.txt"), "Ciao viaggiatore", "Salve");
    for (auto [from, to] : {std::pair<const char*, const char*>{"Ciao due", "Salve due"}, {"come va?", "come butta?"},
                            {"Benvenuto due", "Ben arrivato"}})
        edit(p("lav/scripts/ev2.dat.txt"), from, to);

    vt::RunResult table = run({"stato", "lav"});
    EXPECT_EQ(table.status, 0) << table.out;
    size_t one = table.out.find("scripts/ev.dat.txt"), three = table.out.find("scripts/ev2.dat.txt");
    ASSERT_NE(one, std::string::npos) << table.out;
    ASSERT_NE(three, std::string::npos) << table.out;
    EXPECT_LT(one, three) << "the least finished first\n" << table.out;
    EXPECT_TRUE(table.out.find("25") != std::string::npos) << "1 of 4 lines as a percentage\n" << table.out;
    EXPECT_TRUE(table.out.find("75") != std::string::npos) << "3 of 4 lines as a percentage\n" << table.out;
    EXPECT_TRUE(table.out.find("bad.dat") != std::string::npos) << "the failed proof\n" << table.out;

    vt::RunResult json = run({"stato", "lav", "--formato", "json"});
    EXPECT_EQ(json.status, 0) << json.out;
    j = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << json.out;
    struct Want {
        const char* file;
        int changed, lines;
    } wants[] = {{"scripts/ev.dat.txt", 1, 4}, {"scripts/ev2.dat.txt", 3, 4}};
    for (const auto& w : wants) {
        SCOPED_TRACE(w.file);
        const nlohmann::json* o = object_naming(j, w.file);
        ASSERT_NE(o, nullptr) << json.out;
        EXPECT_EQ(o->value("stanze", -1), 2) << o->dump();
        EXPECT_EQ(o->value("righe", -1), w.lines) << o->dump();
        EXPECT_EQ(o->value("tradotte", -1), w.changed) << o->dump();
        EXPECT_EQ(o->value("uguali", -1), w.lines - w.changed) << o->dump();
        EXPECT_EQ(o->value("errori", -1), 0) << o->dump();
        EXPECT_EQ(o->value("avvisi", -1), 1) << "one untouched line in a translated stanza\n" << o->dump();
    }
    ASSERT_TRUE(j.contains("totale")) << json.out;
    EXPECT_EQ(j["totale"].value("righe", -1), 8);
    EXPECT_EQ(j["totale"].value("tradotte", -1), 4);
    EXPECT_DOUBLE_EQ(j["totale"].value("percentuale", -1.0), 50.0);
    EXPECT_NE(object_naming(j, "bad.dat"), nullptr) << json.out;

    // Errors of controlla are counted per text.
    edit(p("lav/scripts/ev2.dat.txt"), "come butta?", "come butta\xE2\x80\xA6 <wait>");
    j = nlohmann::json::parse(run({"stato", "lav", "--formato", "json"}).out, nullptr, false);
    const nlohmann::json* o = object_naming(j, "scripts/ev2.dat.txt");
    ASSERT_NE(o, nullptr) << j.dump();
    EXPECT_EQ(o->value("errori", -1), 2) << o->dump();
    EXPECT_EQ(j["totale"].value("errori", -1), 2) << j.dump();

}

// Two refused texts of one archive: both named on its one failure line,
// the archive not written; one deep inside nested archives keeps its game
// file out.
TEST_F(OfficinaCli, EveryRefusedTextOfAnArchiveIsListed) {
    Bytes script = ot::compress(ot::sample_script());
    ot::write_file(p("orig/x.afs"), ot::make_afs({script, script}, {}));
    ASSERT_EQ(run({"apri", "orig", "work", "-q"}).status, 0);
    for (const char* f : {"work/x.afs/001.l62c.txt", "work/x.afs/002.l62c.txt"}) {
        std::string t = text(f);
        vt::write_file(p(f), t.substr(0, t.rfind("</stanza>")));
    }
    vt::RunResult r = run({"ricostruisci", "work", "dest", "-q"});
    EXPECT_EQ(r.status, 2);
    // One line each, in the "file: message" form.
    EXPECT_NE(r.out.find("\nerrore: x.afs: il testo x.afs/001.l62c.txt ha 2 errori e non è inserito\n"
                         "errore: x.afs: il testo x.afs/002.l62c.txt ha 2 errori e non è inserito\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("1 non riusciti"), std::string::npos) << r.out;
    EXPECT_FALSE(exists("dest/x.afs"));

    // A refused text in an archive inside another beside a good edit in a
    // third: the game file that holds it is not written, nor the rest.
    start_over();
    auto mixed = [](const std::string& hello) {
        return ot::make_afs({vt::make_script(hello, "come stai?", "Benvenuto \x81", "Seconda riga"),
                             ot::make_texture(0x01, 0x01, 8, 8, ot::random_bytes(128, 3), true),
                             ot::compress(vt::make_script("Compresso", "riga", "altra", "fine")), Bytes{}},
                            {});
    };
    ot::write_file(p("orig/outer.afs"), ot::make_afs({members(1, 31, 30)[0], mixed("Ciao 13")}, {}));
    ot::write_file(p("orig/other.afs"), mixed("Ciao 14"));
    ASSERT_EQ(run({"apri", "orig", "work", "-q"}).status, 0);
    std::string refused, good;
    for (const auto& [rel, bytes] : tree("work")) {
        const std::string t(bytes.begin(), bytes.end());
        if (rel[0] != '.' && t.find("<text>Ciao 13") != std::string::npos) refused = rel;
        if (rel[0] != '.' && t.find("<text>Ciao 14") != std::string::npos) good = rel;
    }
    ASSERT_FALSE(refused.empty());
    ASSERT_FALSE(good.empty());
    for (const auto& [rel, from, to] : {std::make_tuple(refused, "Ciao 13", "Ciao <wait> 13"),
                                        std::make_tuple(good, "Ciao 14", "Salve 14")}) {
        std::string t = text("work/" + rel);
        t.replace(t.find(from), strlen(from), to);
        vt::write_file(p("work/" + rel), t);
    }
    r = run({"ricostruisci", "work", "dest"});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(refused + ":"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(p("dest"))) << "a failed rebuild leaves no folder it made";
}

// The game texture kinds, a pixel painted in each and the texel it becomes.
struct TextureCase {
    const char* what;
    int pixfmt, datafmt, w, h, bpt;
    uint32_t paint;      // RGBA put at (3, 5)
    uint32_t expected;   // the texel value it must become
};

const TextureCase kTextures[] = {
    {"RGB565 twiddled", 0x01, 0x01, 8, 8, 2, 0xFF0000FF, 0xF800},
    {"ARGB1555 twiddled", 0x00, 0x01, 8, 8, 2, 0x00FF00FF, 0x83E0},
    {"ARGB4444 twiddled", 0x02, 0x01, 16, 16, 2, 0xFF0000FF, 0xFF00},
    {"RGB565 rectangle", 0x01, 0x09, 16, 8, 2, 0x0000FFFF, 0x001F},
    {"ARGB4444 twiddled rectangle, wide", 0x02, 0x0D, 16, 8, 2, 0x12345678, 0x7135},
    {"RGB565 twiddled rectangle, tall", 0x01, 0x0D, 8, 32, 2, 0xFFFFFFFF, 0xFFFF},
    {"8-bit palette twiddled, no palette beside it", 0x06, 0x07, 8, 8, 1, 0xC8C8C8FF, 200},
    {"8-bit palette, wide", 0x06, 0x07, 32, 16, 1, 0x070707FF, 7},
    {"8-bit palette, tall", 0x06, 0x07, 8, 32, 1, 0x636363FF, 99},
};

size_t texel_at(const TextureCase& c, int x, int y) {
    size_t i = c.datafmt == 0x09 ? (size_t)y * c.w + x : twiddle(x, y);
    if (c.datafmt == 0x0D || (c.bpt == 1 && c.w != c.h)) {  // squares of the shorter side, one after another
        int side = std::min(c.w, c.h), block = c.w > c.h ? x / side : y / side;
        i = (size_t)block * side * side + twiddle(x % side, y % side);
    }
    return 32 + i * c.bpt;
}

uint32_t texel_rgba(const TextureCase& c, const std::string& t, int x, int y) {
    size_t at = texel_at(c, x, y);
    if (c.bpt == 1) {
        uint32_t g = (unsigned char)t[at];
        return g << 24 | g << 16 | g << 8 | 255;
    }
    return expand16(c.pixfmt, u16_at(t, at));
}

// Textures, fonts and the textures of a pack become PNGs; an edited one goes
// back into its place, every other byte stays: every texture kind, both
// fonts (a font's length alone, without its name, is not enough) and a pack
// rebuilt in place.
TEST_F(OfficinaCli, ImagesGoOutAsPngAndBackIntoTheirPlace) {
    Bytes tex = ot::make_texture(0x00, 0x01, 8, 8, ot::random_bytes(128, 7), true);  // ARGB1555, twiddled
    Bytes vq1 = vt::make_vq_texture(ot::random_bytes(6144, 8));
    Bytes vq2 = vt::make_vq_texture(ot::random_bytes(6144, 9));
    Bytes pack = ot::make_pvmh({"sky", "sea"}, {vq1, vq2});
    Bytes font = ot::random_bytes(12288, 10);
    ot::write_file(p("orig/gfx.afs"), ot::make_afs({tex, pack}, {}));
    ot::write_file(p("orig/font/eng24.fnt"), font);
    ot::write_file(p("orig/other.bin"), ot::random_bytes(12288, 11));  // a font's length, but not named as one
    vt::RunResult r = run({"apri", "orig", "work"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("0 testi e 4 immagini modificabili"), std::string::npos) << r.out;
    EXPECT_TRUE(exists("work/gfx.afs/001.gbix.pvr.png"));
    EXPECT_TRUE(exists("work/gfx.afs/002.pvmh/sky.pvrt.pvr.png"));
    EXPECT_TRUE(exists("work/gfx.afs/002.pvmh/sea.pvrt.pvr.png"));
    EXPECT_TRUE(exists("work/font/eng24.fnt.png"));
    EXPECT_TRUE(exists("work/other.bin"));
    ASSERT_EQ(run({"ricostruisci", "work", "same", "-q"}).status, 0);
    expect_same_tree("orig", "same", "no edit");
    // Paint the top left 8 × 8 corner of the texture and of the second pack
    // texture opaque black: on the VQ texture sixteen squares alike, which
    // a codebook keeps even where one painted pixel would cost less error
    // left out.
    auto paint = [&](const std::string& png_path) {
        Bytes png = ot::read_file(p(png_path));
        Image img;
        std::string err;
        ASSERT_EQ(png_decode(png.data(), png.size(), &img, &err), 0) << err;
        for (uint32_t y = 0; y < 8; y++)
            for (uint32_t x = 0; x < 8; x++)
                for (int c = 0; c < 4; c++) img.pixels[(y * img.width + x) * 4 + c] = c == 3 ? 255 : 0;
        std::vector<uint8_t> out;
        ASSERT_EQ(png_encode(img, &out), 0);
        ot::write_file(p(png_path), out);
    };
    paint("work/gfx.afs/001.gbix.pvr.png");
    paint("work/gfx.afs/002.pvmh/sea.pvrt.pvr.png");
    r = run({"ricostruisci", "work", "dest"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("2 modificati"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("gfx.afs/002.pvmh/sea.pvrt.pvr.png: texture VQ ricodificata, PSNR "), std::string::npos) << r.out;
    Bytes afs = ot::read_file(p("dest/gfx.afs"));
    uint32_t o1 = read_le32(&afs[8]), s1 = read_le32(&afs[12]), o2 = read_le32(&afs[16]), s2 = read_le32(&afs[20]);
    ASSERT_EQ(s1, tex.size());
    ASSERT_EQ(s2, pack.size());
    Image img;
    std::string err;
    ASSERT_EQ(texture_to_image(&afs[o1], s1, nullptr, 0, &img, &err), 0) << err;
    EXPECT_EQ(img.pixels[0], 0);
    EXPECT_EQ(img.pixels[3], 255);
    Bytes new_pack(afs.begin() + o2, afs.begin() + o2 + s2);
    size_t sea = pack.size() - 6176;
    EXPECT_TRUE(Bytes(new_pack.begin(), new_pack.begin() + (long)sea) == Bytes(pack.begin(), pack.begin() + (long)sea));
    EXPECT_TRUE(Bytes(new_pack.end() - 16, new_pack.end()) == Bytes(pack.end() - 16, pack.end()));
    ASSERT_EQ(texture_to_image(&new_pack[sea], 6160, nullptr, 0, &img, &err), 0) << err;
    EXPECT_EQ(img.pixels[0] + img.pixels[1] + img.pixels[2], 0);
    EXPECT_TRUE(ot::read_file(p("dest/font/eng24.fnt")) == font);
    vt::RunResult st = run({"stato", "work"});
    EXPECT_NE(st.out.find("Immagini: 4, modificate 2"), std::string::npos) << st.out;

    // Every texture kind as a PNG of its pixels; the PNG saved again unedited
    // gives the very bytes back; one painted pixel changes just its texel.
    start_over();
    std::vector<std::string> textures;
    for (size_t i = 0; i < std::size(kTextures); i++) {
        const auto& c = kTextures[i];
        const uint32_t seed = 40 + (uint32_t)i;
        textures.push_back(as_string(ot::make_texture((uint8_t)c.pixfmt, (uint8_t)c.datafmt, (uint32_t)c.w, (uint32_t)c.h,
                                                      ot::random_bytes((size_t)c.w * c.h * c.bpt, seed), true, seed)));
        ot::write_file(p("orig/textures/t" + std::to_string(i) + ".pvr"), vt::game_bytes(textures.back()));
    }
    ASSERT_EQ(run({"-q", "apri", "orig", "lav"}).status, 0);
    for (int round = 0; round < 2; round++) {
        for (size_t i = 0; i < std::size(kTextures); i++) {
            const auto& c = kTextures[i];
            SCOPED_TRACE(c.what);
            std::string png = "lav/textures/t" + std::to_string(i) + ".pvr.png";
            ASSERT_TRUE(exists(png));
            Picture im = decode_png(text(png));
            ASSERT_EQ(im.w, c.w);
            ASSERT_EQ(im.h, c.h);
            if (round == 0) {
                for (int y = 0; y < c.h; y++)
                    for (int x = 0; x < c.w; x++) ASSERT_EQ(pixel(im, x, y), texel_rgba(c, textures[i], x, y)) << x << "," << y;
            } else {
                set_pixel(im, 3, 5, c.paint);
            }
            vt::write_file(p(png), encode_png(im, c.bpt == 1 ? 1 : 4));
        }
        const std::string to = round == 0 ? "tdest" : "tdest2";
        r = run({"-q", "ricostruisci", "lav", to});
        ASSERT_EQ(r.status, 0) << r.out;
        for (size_t i = 0; i < std::size(kTextures); i++) {
            const auto& c = kTextures[i];
            SCOPED_TRACE(c.what);
            std::string want = textures[i];
            if (round == 1) {
                size_t at = texel_at(c, 3, 5);
                want[at] = (char)(c.expected & 0xFF);
                if (c.bpt == 2) want[at + 1] = (char)(c.expected >> 8);
            }
            EXPECT_EQ(vt::hex(text(to + "/textures/t" + std::to_string(i) + ".pvr")), vt::hex(want))
                << (round == 0 ? "unedited PNG saved again" : "one pixel painted");
        }
    }

    // Both fonts as a sheet of white glyphs on black at their sizes; a
    // font's length alone, without a font's name, is not enough.
    start_over();
    struct Font {
        const char* name;
        size_t length;
        int w, h;
        int x, y;  // a pixel to flip
    } fonts[] = {{"fonts/eng24.fnt", 12288, 384, 256, 17, 0}, {"fonts/24.fnt", 25920, 576, 360, 30, 21}};
    const std::string lookalike = as_string(ot::random_bytes(12288, 6));
    ot::write_file(p("orig/data/eng24.bin"), vt::game_bytes(lookalike));
    std::map<std::string, std::string> sheets;
    for (const auto& f : fonts) {
        sheets[f.name] = as_string(ot::random_bytes(f.length, (uint32_t)f.length));
        ot::write_file(p("orig/" + std::string(f.name)), vt::game_bytes(sheets[f.name]));
    }
    ASSERT_EQ(run({"-q", "apri", "orig", "lav"}).status, 0);
    EXPECT_EQ(text("lav/data/eng24.bin"), lookalike);
    EXPECT_FALSE(exists("lav/data/eng24.bin.png"));
    for (int round = 0; round < 2; round++) {
        for (const auto& f : fonts) {
            SCOPED_TRACE(f.name);
            const std::string png = "lav/" + std::string(f.name) + ".png";
            ASSERT_TRUE(exists(png));
            Picture im = decode_png(text(png));
            ASSERT_EQ(im.w, f.w);
            ASSERT_EQ(im.h, f.h);
            if (round == 0) {
                for (int y = 0; y < f.h; y++)
                    for (int x = 0; x < f.w; x++)
                        ASSERT_EQ(pixel(im, x, y), font_bit(sheets[f.name], (size_t)y * f.w + x) ? 0xFFFFFFFFu : 0x000000FFu)
                            << x << "," << y;
            } else {
                // Grey either side of half, as an antialiasing brush leaves it.
                set_pixel(im, f.x, f.y, pixel(im, f.x, f.y) == 0xFFFFFFFFu ? 0x666666FF : 0x999999FF);
            }
            vt::write_file(p(png), encode_png(im, 1));
        }
        if (round == 1) {
            nlohmann::json j = nlohmann::json::parse(run({"stato", "lav", "--formato", "json"}).out, nullptr, false);
            ASSERT_TRUE(j.contains("immagini")) << j.dump();
            EXPECT_EQ(j["immagini"].value("totale", -1), 2) << j.dump();
            EXPECT_EQ(j["immagini"].value("modificate", -1), 2) << j.dump();
        }
        const std::string to = round == 0 ? "fdest" : "fdest2";
        r = run({"-q", "ricostruisci", "lav", to});
        ASSERT_EQ(r.status, 0) << r.out;
        for (const auto& f : fonts) {
            SCOPED_TRACE(f.name);
            std::string want = sheets[f.name];
            if (round == 1) {
                size_t s = (size_t)f.y * f.w + f.x;
                want[s / 8] = (char)(want[s / 8] ^ (0x80 >> (s % 8)));
            }
            EXPECT_TRUE(text(to + "/" + f.name) == want) << (round == 0 ? "unedited sheet saved again" : "one pixel flipped");
        }
        EXPECT_EQ(text(to + "/data/eng24.bin"), lookalike);
    }

    // A PVMH pack opens as a folder of its textures and is rebuilt in place:
    // one texture painted over, the other saved again, every other byte kept.
    start_over();
    const std::vector<std::string> vqs = {as_string(vt::make_vq_texture(ot::random_bytes(6144, 1))),
                                          as_string(vt::make_vq_texture(ot::random_bytes(6144, 2)))};
    const std::string was = as_string(ot::make_pvmh({"tex_a", "tex_b"}, {vt::game_bytes(vqs[0]), vt::game_bytes(vqs[1])},
                                                    {88, 0x000F, true, true}));
    ot::write_file(p("orig/tex/pack.pvm"), vt::game_bytes(was));
    ASSERT_EQ(run({"-q", "apri", "orig", "lav"}).status, 0);
    const std::string a = text_of("lav/tex/pack.pvm", "tex_a", ".png"), b = text_of("lav/tex/pack.pvm", "tex_b", ".png");
    ASSERT_FALSE(a.empty()) << run({"stato", "lav"}).out;
    ASSERT_FALSE(b.empty());
    Picture ia = decode_png(text(a)), ib = decode_png(text(b));
    ASSERT_EQ(ia.w, 128);
    ASSERT_EQ(ia.h, 128);
    EXPECT_TRUE(ia.rgba == decode_vq(vqs[0]).rgba) << "the PNG shows the texture's pixels";
    EXPECT_TRUE(ib.rgba == decode_vq(vqs[1]).rgba);
    ASSERT_EQ(run({"-q", "ricostruisci", "lav", "pdest"}).status, 0);
    EXPECT_TRUE(text("pdest/tex/pack.pvm") == was);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) set_pixel(ia, x, y, 0x0000FFFF);
    vt::write_file(p(a), encode_png(ia, 3));
    vt::write_file(p(b), encode_png(ib, 4));
    ASSERT_EQ(run({"-q", "ricostruisci", "lav", "pdest2"}).status, 0);
    const std::string now = text("pdest2/tex/pack.pvm");
    ASSERT_EQ(now.size(), was.size());
    const size_t slot0 = 8 + 88, slot1 = slot0 + 6176;
    EXPECT_EQ(now.substr(0, slot0 + 16), was.substr(0, slot0 + 16)) << "header, entries and the texture's own header";
    EXPECT_EQ(now.substr(slot0 + 6160, 16), was.substr(slot0 + 6160, 16)) << "end of the slot";
    const Picture painted = decode_vq(now.substr(slot0, 6160));
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) ASSERT_EQ(pixel(painted, x, y), 0x0000FFFFu) << x << "," << y;
    EXPECT_EQ(now.substr(slot1, 16), was.substr(slot1, 16));
    EXPECT_TRUE(decode_vq(now.substr(slot1, 6160)).rgba == ib.rgba) << "the texture saved again keeps its pixels";
    EXPECT_EQ(now.substr(slot1 + 6160), was.substr(slot1 + 6160));
}

// A palette texture with a palette file of the same name beside it comes
// out in colour, inside an archive and in a folder; a colour the palette
// lacks goes to the nearest one, and the run says how many pixels did;
// unchanged pixels keep their index even where the palette repeats a colour.
TEST_F(OfficinaCli, PaletteTexturesUseThePaletteBesideThem) {
    Bytes idx = ot::random_bytes(64, 3);
    for (auto& b : idx) b &= 15;
    Bytes tex = ot::make_texture(0x06, 0x07, 8, 8, idx, true);  // 8-bit palette, twiddled
    std::vector<uint16_t> rgb565;
    for (int i = 0; i < 16; i++) rgb565.push_back((uint16_t)((i * 2) << 11 | (i * 4) << 5 | (31 - i * 2)));
    const Bytes pal = vt::make_palette(0x01, rgb565);
    ot::write_file(p("orig/a.afs"), ot::make_afs({tex, pal}, {2048, 2048, ot::AfsShape::kAfterTable}, {"tex.pvr", "tex.pvp"}));
    ot::write_file(p("orig/gfx/sky.pvr"), tex);
    ot::write_file(p("orig/gfx/sky.pvp"), pal);
    ASSERT_EQ(run({"apri", "orig", "work", "-q"}).status, 0);
    for (const char* png : {"work/a.afs/tex.pvr.gbix.pvr.png", "work/gfx/sky.pvr.png"}) {
        Bytes b = ot::read_file(p(png));
        Image img;
        std::string err;
        ASSERT_EQ(png_decode(b.data(), b.size(), &img, &err), 0) << png << err;
        EXPECT_EQ(img.channels, 4) << png;
        if (std::string(png) == "work/gfx/sky.pvr.png")
            img.pixels[0] = 255, img.pixels[1] = 0, img.pixels[2] = 255, img.pixels[3] = 255;  // magenta: not in the palette
        else
            std::copy(img.pixels.begin() + 4, img.pixels.begin() + 8, img.pixels.begin());  // a colour of the palette
        std::vector<uint8_t> out;
        ASSERT_EQ(png_encode(img, &out), 0);
        ot::write_file(p(png), out);
    }
    vt::RunResult r = run({"ricostruisci", "work", "dest"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("avviso: gfx/sky.pvr.png: 1 pixel portati al colore più vicino della tavolozza\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(("\n" + r.out).find("\na.afs/tex.pvr.gbix.pvr.png: 0 pixel portati al colore più vicino della tavolozza\n"),
              std::string::npos)
        << r.out;
    Bytes back = ot::read_file(p("dest/gfx/sky.pvr"));
    ASSERT_EQ(back.size(), tex.size());
    size_t differ = 0;
    for (size_t i = 0; i < tex.size(); i++) differ += back[i] != tex[i];
    EXPECT_LE(differ, 1u);
    EXPECT_TRUE(ot::read_file(p("dest/gfx/sky.pvp")) == pal);

    // 256 greys with one repeated and one pure red; an RGB PNG saved back.
    start_over();
    std::vector<uint16_t> greys;
    for (int k = 0; k < 256; k++) greys.push_back((uint16_t)(k * 0x0841 % 0x10000));
    greys[1] = greys[0];
    greys[200] = 0xF800;
    Bytes grey = ot::make_texture(0x06, 0x07, 8, 8, Bytes(64), true, 51);
    for (int k = 0; k < 64; k++) grey[32 + k] = (unsigned char)(k % 3 == 0 ? 1 : k);  // index 1 often, shown as entry 0's colour
    ot::write_file(p("orig/t.pvr"), grey);
    ot::write_file(p("orig/t.pvp"), vt::make_palette(0x01, greys));
    ASSERT_EQ(run({"apri", "orig", "work", "-q"}).status, 0);
    ASSERT_TRUE(exists("work/t.pvr.png")) << run({"stato", "work"}).out;
    Bytes png = ot::read_file(p("work/t.pvr.png"));
    int w = 0, h = 0, comp = 0;
    unsigned char* px = stbi_load_from_memory(png.data(), (int)png.size(), &w, &h, &comp, 3);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(w, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            const unsigned char* q = px + (y * 8 + x) * 3;
            ASSERT_EQ((uint32_t)q[0] << 24 | q[1] << 16 | q[2] << 8 | 255, expand16(0x01, greys[grey[32 + twiddle(x, y)]]))
                << x << "," << y;
        }
    unsigned char* red = px + (5 * 8 + 3) * 3;  // nearly the palette's red
    red[0] = 0xF0, red[1] = 0x08, red[2] = 0x08;
    Bytes rgb;
    stbi_write_png_to_func(append_bytes, &rgb, 8, 8, 3, px, 8 * 3);
    stbi_image_free(px);
    ot::write_file(p("work/t.pvr.png"), rgb);
    r = run({"ricostruisci", "work", "dest"});
    EXPECT_EQ(r.status, 0) << r.out;
    Bytes want = grey;
    want[32 + twiddle(3, 5)] = 200;
    EXPECT_TRUE(ot::read_file(p("dest/t.pvr")) == want);
    EXPECT_TRUE(ot::read_file(p("dest/t.pvp")) == vt::make_palette(0x01, greys));
    EXPECT_NE(r.out.find("t.pvr.png: 1 pixel"), std::string::npos) << r.out;
}

// Damaged game files of every kind stay whole files, the damaged archives
// and packs each with its own warning, and come back byte for byte beside
// a sound file: no crash, no failure.
TEST_F(OfficinaCli, DamagedContainersStayWholeAndComeBack) {
    Bytes good = ot::make_afs({ot::random_bytes(100, 1), ot::random_bytes(3000, 2)}, {});
    struct Case {
        const char* what;
        Bytes bytes;
        // "" when the file is no container at all; null: what apri says of
        // it left unchecked, its copy in the work folder too.
        const char* warning;
        const char* note = "";  // what stato says of it besides
        std::string name = "x.afs";
        bool explained = false;  // a refused texture: stato names it and why
    };
    auto with = [&](size_t at, uint32_t v) {
        Bytes b = good;
        write_le32(&b[at], v);
        return b;
    };
    Bytes cut(good.begin(), good.begin() + 2500);
    Bytes claims_4gib = ot::compress(ot::sample_script());
    write_be32(&claims_4gib[12], 0xFFFFFF00u);
    Bytes pvmh = {'P', 'V', 'M', 'H', 8, 0, 0, 0, 0, 0, 5, 0, 0, 0};
    Bytes past_end = ot::make_afs(members(2, 101, 1), {});
    write_le32(&past_end[16], (uint32_t)past_end.size() + 4096);
    Bytes lying_count = ot::make_afs(members(1, 101, 1), {});
    write_le32(&lying_count[4], 0x7FFFFFFF);
    Bytes script_outside = vt::make_script("a", "b", "c", "d");
    write_le32(&script_outside[120], 0x00FFFFFF);
    Bytes texture_short = ot::make_texture(0x01, 0x01, 64, 64, ot::random_bytes(64 * 64 * 2, 3), true, 3);
    texture_short.resize(500);
    Bytes texture_odd = ot::make_texture(0x01, 0x01, 8, 8, ot::random_bytes(128, 3), true, 3);
    write_le16(&texture_odd[28], 12), write_le16(&texture_odd[30], 12);
    Bytes l62c_short = ot::compress(vt::make_script("a", "b", "c", "d"));
    l62c_short.resize(40);
    Bytes l62c_huge = vt::game_bytes("L62C" + std::string(12, '\0') + std::string(45, '\x03'));
    write_le32(&l62c_huge[4], (uint32_t)l62c_huge.size() - 8);
    write_le32(&l62c_huge[8], 0xFFFFFF00u + 16);
    write_be32(&l62c_huge[12], 0xFFFFFF00u);  // nearly 4 GiB expanded
    Bytes loop = ot::make_afs(members(1, 11, 1), {});
    write_le32(&loop[8], 0);
    write_le32(&loop[12], (uint32_t)loop.size());
    Bytes pvmh_lying = ot::make_pvmh({"a"}, {vt::make_vq_texture(ot::random_bytes(6144, 3))}, {88, 0x000F, true, true});
    write_le32(&pvmh_lying[10], 5000);
    std::vector<Case> cases = {
        {"lying count", with(4, 100000), "archivio AFS lasciato intero: la tabella dei membri esce dal file"},
        {"offset past the end", with(16, 0x7FFFF000), "archivio AFS lasciato intero: un membro esce dal file"},
        {"truncated", cut, "archivio AFS lasciato intero: un membro esce dal file"},
        {"overlap", with(16, 2048 + 50), "archivio AFS lasciato intero: membri sovrapposti"},
        {"lying count", with(4, 300000), "archivio AFS lasciato intero: la tabella dei membri esce dal file"},
        {"pack cut short", pvmh, "pacchetto PVMH lasciato intero"},
        {"wrong magic", with(0, 0x00534641 + 1), ""},
        {"L62C file claiming 4 GiB", claims_4gib, "", "file L62C di oltre 64 MiB una volta espanso: non aperto"},
        {"three bytes", Bytes{'A', 'F', 'S'}, ""},
        {"archive member past the end", past_end, nullptr, "", "x.afs"},
        {"archive with a lying count", lying_count, nullptr, "", "y.afs"},
        {"script block outside the file", script_outside, nullptr, "", "ev.dat"},
        {"texture shorter than its header says", texture_short, nullptr, "", "t.pvr", true},
        {"texture side not a power of two", texture_odd, nullptr, "", "u.pvr", true},
        {"cut L62C file", l62c_short, nullptr, "", "c.l62c"},
        {"L62C file that claims nearly 4 GiB", l62c_huge, nullptr, "", "h.l62c"},
        {"pack with a lying count", pvmh_lying, nullptr, "", "p.pvm"},
        {"font name, wrong length", ot::random_bytes(12287, 4), nullptr, "", "eng24.fnt"},
        {"nothing but a magic", vt::game_bytes(std::string("AFS\0", 4)), nullptr, "", "m.afs"},
        {"member that is the whole archive", loop, nullptr, "", "loop.afs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_over();
        ot::write_file(p("orig/" + c.name), c.bytes);
        vt::write_file(p("orig/ok.bin"), "fine");
        vt::RunResult r = run({"apri", "orig", "work", "-q"});
        ASSERT_EQ(r.status, 0) << r.out;
        vt::RunResult st = run({"stato", "work"});
        if (c.warning != nullptr) {
            // One line: the warning, whose reason may go on after the prefix.
            std::string warning = *c.warning == '\0' ? "" : "avviso: " + c.name + ": " + c.warning;
            EXPECT_EQ(r.out.substr(0, warning.size()), warning);
            EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), warning.empty() ? 0 : 1) << r.out;
            EXPECT_TRUE(ot::read_file(p("work/" + c.name)) == c.bytes);
            EXPECT_NE(st.out.find(c.warning), std::string::npos) << st.out;
        }
        if (*c.note != '\0') {
            EXPECT_NE(st.out.find(c.note), std::string::npos) << st.out;
        }
        if (c.explained) {
            EXPECT_NE(st.out.find(c.name + ":"), std::string::npos) << "stato says why it stays as it is\n" << st.out;
        }
        ASSERT_EQ(run({"ricostruisci", "work", "dest", "-q"}).status, 0);
        EXPECT_TRUE(ot::read_file(p("dest/" + c.name)) == c.bytes);
        EXPECT_EQ(text("dest/ok.bin"), "fine");
    }
}

// Past a bound apri fails with a message naming the container, which stays
// one whole file, instead of crashing: the rest is opened and the rebuild
// gives it back exactly.
TEST_F(OfficinaCli, BoundsEndInAnErrorAndKeepTheFileWhole) {
    auto nested = [](int levels) {
        Bytes deep = ot::random_bytes(10, 1);
        deep[0] = 'x';
        for (int level = 0; level < levels; level++) deep = ot::make_afs({deep}, {});
        return deep;
    };
    const size_t many = 200001;
    struct Case {
        const char* what;
        Bytes bytes;
        std::string says;
        bool deep;
    };
    const Case cases[] = {
        {"40 archives each inside the next", nested(40),
         "/001.afs: archivio AFS lasciato intero: annidato oltre 32 livelli di archivi\n", true},
        {"300 archives each inside the next", nested(300),
         "/001.afs: archivio AFS lasciato intero: annidato oltre 32 livelli di archivi\n", true},
        {"more members than the bound", ot::make_afs(std::vector<Bytes>(many), {8 + 8 * many, 1, ot::AfsShape::kNoNames}),
         "errore: x.afs: archivio AFS lasciato intero: troppi membri (200001, al massimo 200000)\n", false},
    };
    // Windows takes paths of at most 260 characters, fewer than 32 levels
    // of folders: there the deep archive fails to be written, also status 2.
    const char* prefix = getenv("VEST_RUN_PREFIX");
    bool short_paths = prefix != nullptr && *prefix != '\0';
    for (const Case& c : cases) {
        start_over();
        ot::write_file(p("orig/x.afs"), c.bytes);
        ot::write_file(p("orig/s/ev.dat"), ot::sample_script());
        vt::RunResult r = run({"apri", "orig", "work", "-q"});
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_NE(r.out.find("x.afs"), std::string::npos) << c.what << "\n" << r.out.substr(0, 2000);
        if (short_paths && c.deep) continue;
        EXPECT_EQ(r.out.rfind("errore: x.afs", 0), 0u) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find("con file oltre i limiti lasciati interi - Operazione non riuscita"), std::string::npos) << r.out;
        EXPECT_TRUE(exists("work/s/ev.dat.txt")) << c.what;
        ASSERT_EQ(run({"ricostruisci", "work", "dest", "-q"}).status, 0) << c.what;
        expect_same_tree("orig", "dest", c.what);
    }
}

// A folder given alone, as a drop onto the program gives it, by a name or a
// whole path: a game folder opens into "<name> lavoro", a work folder
// rebuilds into "<name> tradotto", empty folders mirrored too.
TEST_F(OfficinaCli, FolderAloneIsOpenedOrRebuiltBesideItself) {
    for (bool whole_path : {false, true}) {
        SCOPED_TRACE(whole_path ? "whole path" : "name");
        start_over();
        ot::write_file(p("gioco/a.afs"), ot::make_afs({ot::random_bytes(300, 1), ot::random_bytes(5000, 2)}, {}));
        ot::write_file(p("gioco/x.afs"), ot::make_afs({vt::make_script("Uno", "b", "c", "d"), members(1, 301, 5)[0]},
                                                      {2048, 2048, ot::AfsShape::kAfterTable}, {"uno.dat", "due.bin"}));
        ot::write_file(p("gioco/ev.dat"), vt::make_script("Ciao", "b", "c", "d"));
        fs::create_directories(p("gioco/vuota/anche qui"));
        const auto orig = tree("gioco");
        vt::RunResult r = run({whole_path ? p("gioco") : "gioco"});
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(exists("gioco lavoro/officina.json"));
        EXPECT_TRUE(fs::is_directory(p("gioco lavoro/vuota/anche qui")));
        std::string t = text("gioco lavoro/ev.dat.txt");
        const size_t at = t.find("Ciao");
        ASSERT_NE(at, std::string::npos) << t;
        vt::write_file(p("gioco lavoro/ev.dat.txt"), t.replace(at, 4, "Salve"));
        r = run({whole_path ? p("gioco lavoro") : "gioco lavoro"});
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("Invio"), std::string::npos);  // never waits when started from a console
        const auto out = tree("gioco lavoro tradotto");
        ASSERT_EQ(out.size(), orig.size());
        for (size_t i = 0; i < out.size(); i++) {
            EXPECT_EQ(out[i].first, orig[i].first);
            if (out[i].first != "ev.dat") {
                EXPECT_TRUE(out[i].second == orig[i].second) << out[i].first << " differs";
            }
        }
        Bytes ev = ot::read_file(p("gioco lavoro tradotto/ev.dat"));
        std::string dump, log;
        ASSERT_EQ(scribant_dump_bytes(ev.data(), ev.size(), &dump, &log), 0) << log;
        EXPECT_NE(dump.find("<text>Salve"), std::string::npos) << dump;
        EXPECT_TRUE(fs::is_directory(p("gioco lavoro tradotto/vuota/anche qui")));
    }
}

// File and folder names with accents, spaces and (where the system allows
// them) bytes of no UTF-8 come back the same.  Stored names of archives
// repeated, empty, filling all 32 bytes, of other code pages or unfit for a
// Windows folder: every member still gets a safe file of its own, and the
// archive comes back whole, edited or not.
TEST_F(OfficinaCli, NamesOfEveryKindComeBack) {
    std::vector<std::string> names = {"Dati di gioco/città vecchia.afs", "Testi/è un copione.dat",
                                      "日本語/ゲーム.afs"};  // no form in a Western code page
    // Names of no UTF-8 exist on Linux only (not under Wine either).
    const char* prefix = getenv("VEST_RUN_PREFIX");
    if (prefix == nullptr || *prefix == '\0') {
        names.push_back("latin1/caf\xE9/a\xFF" "b.afs");
        names.push_back("a\xFF" "b.bin");
        names.push_back("d\xE8/ev.dat");
    }
    for (const std::string& n : names)
        ot::write_file(p("gioco è/" + n), n.find(".dat") != std::string::npos ? ot::sample_script()
                                                                             : ot::make_afs({ot::random_bytes(50, 2)}, {}));
    ASSERT_EQ(run({"apri", "gioco è", "lavoro città", "-q"}).status, 0);
    EXPECT_TRUE(exists("lavoro città/Testi/è un copione.dat.txt"));
    vt::RunResult r = run({"ricostruisci", "lavoro città", "tradotto sì", "-q"});
    ASSERT_EQ(r.status, 0) << r.out;
    expect_same_tree("gioco è", "tradotto sì", "names");

    struct Case {
        const char* what;
        std::vector<std::string> stored;
        size_t scripts;  // the first members are scripts, "Primo" and "Secondo"
    };
    const Case cases[] = {
        {"repeated and odd", {"ev.dat", "ev.dat", "dup", "dup", "", std::string(32, 'n'), "\x82\xA0\x82\xA2.bin"}, 2},
        {"unfit for Windows", {"com1", "LPT9.dat", "Aux.bin", "prn", "a*b", "c?d", "e<f>g", "h|i", "j\"k", "l\x01m"}, 0},
    };
    static const char* devices[] = {"CON", "PRN", "AUX", "NUL", "COM1", "COM9", "LPT1", "LPT9"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_over();
        std::vector<Bytes> m;
        if (c.scripts > 0) m = {vt::make_script("Primo", "b", "c", "d"), vt::make_script("Secondo", "b", "c", "d")};
        for (size_t i = m.size(); i < c.stored.size(); i++) m.push_back(members(1, 20 + i + 1, 20 + (uint32_t)i)[0]);
        const Bytes archive = ot::make_afs(m, {2048, 2048, ot::AfsShape::kAfterTable}, c.stored);
        ot::write_file(p("orig/x.afs"), archive);
        ASSERT_EQ(run({"apri", "orig", "work", "-q"}).status, 0);
        std::vector<std::string> e;
        for (const auto& f : fs::directory_iterator(p("work/x.afs"))) e.push_back(f.path().filename().string());
        ASSERT_EQ(e.size(), m.size());
        for (size_t i = c.scripts; i < m.size(); i++) {
            int copies = 0;
            for (const std::string& n : e) copies += ot::read_file(p("work/x.afs/" + n)) == m[i];
            EXPECT_EQ(copies, 1) << "member " << i + 1;
        }
        for (const std::string& n : e) {
            for (char ch : n) EXPECT_TRUE((unsigned char)ch >= 0x20 && !strchr("*?<>|\"", ch)) << n;
            std::string base = n.substr(0, n.find('.'));
            for (auto& ch : base) ch = (char)toupper((unsigned char)ch);
            for (const char* d : devices) EXPECT_NE(base, d) << n;
        }
        ASSERT_EQ(run({"ricostruisci", "work", "dest", "-q"}).status, 0);
        EXPECT_TRUE(ot::read_file(p("dest/x.afs")) == archive);
        if (c.scripts == 0) continue;
        std::string second;
        for (const std::string& n : e)
            if (text("work/x.afs/" + n).find("<text>Secondo") != std::string::npos) second = "work/x.afs/" + n;
        ASSERT_FALSE(second.empty());
        std::string t = text(second);
        t.replace(t.find("Secondo"), 7, "Secondo, tradotto");
        vt::write_file(p(second), t);
        ASSERT_EQ(run({"ricostruisci", "work", "dest2", "-q"}).status, 0);
        const Bytes now = ot::read_file(p("dest2/x.afs"));
        auto member = [&now](size_t i) {
            const uint32_t at = read_le32(&now[8 + 8 * i]), size = read_le32(&now[12 + 8 * i]);
            return Bytes(now.begin() + at, now.begin() + at + size);
        };
        EXPECT_TRUE(member(0) == m[0]) << "the first of two equal names is untouched";
        const Bytes edited = member(1);
        std::string dump, log;
        ASSERT_EQ(scribant_dump_bytes(edited.data(), edited.size(), &dump, &log), 0) << log;
        EXPECT_NE(dump.find("<text>Secondo, tradotto"), std::string::npos) << dump;
        const size_t table_ptr = 8 + 8 * m.size();
        const uint32_t was = read_le32(&archive[table_ptr]), is = read_le32(&now[table_ptr]);
        EXPECT_TRUE(Bytes(now.begin() + is, now.begin() + is + 44) == Bytes(archive.begin() + was, archive.begin() + was + 44));
    }
}

// Nothing a translator has is put at risk: a work folder inside the game
// folder or over a full one, a rebuild over the work folder or over the
// game folder under any spelling are refused, and leave both as they were.
TEST_F(OfficinaCli, RefusesWhatWouldHarmTheUsersFiles) {
    ot::write_file(p("orig/x.bin"), ot::random_bytes(10, 1));
    ot::write_file(p("orig/ev.dat"), vt::make_script("Ciao viaggiatore", "b", "c", "d"));
    ot::write_file(p("orig/x.afs"), ot::make_afs({vt::make_script("Uno", "b", "c", "d"), ot::random_bytes(10, 3)}, {}));
    ot::write_file(p("full/keep.txt"), ot::random_bytes(10, 2));
    const auto orig = tree("orig");
    const auto before = stamps(p("orig"));
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"apri", "orig", "full"}, 2, "non è vuota"},
        {{"apri", "orig", "orig/work"}, 2, "una dentro l'altra"},
        {{"apri", "orig", "orig"}, 2, ""},
        {{"apri", "orig", "./orig/"}, 2, ""},
        {{"apri", "missing", "w"}, 2, "Impossibile aprire missing"},
        {{"ricostruisci", "orig", "d"}, 2, "non è una cartella di lavoro"},
        {{"apri", "orig"}, 1, "USO"},
        {{"sposta", "a", "b"}, 1, "USO"},
        {{}, 1, "USO"},
        {{"aiuto"}, 0, "USO"},
        {{"-h"}, 0, "USO"},
    };
    for (const Case& c : cases) {
        vt::RunResult r = run(c.args);
        // The workbench speaks UTF-8 everywhere: its messages carry names and
        // texts of any language, so not even "è" becomes an OEM byte.
        EXPECT_EQ(r.status, c.status) << c.args.size() << " " << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(stamps(p("orig")), before) << r.out;
        fs::remove_all(p("orig/work"));
    }
    EXPECT_TRUE(ot::read_file(p("full/keep.txt")) == ot::random_bytes(10, 2));
    ASSERT_EQ(run({"apri", "orig", "work", "-q"}).status, 0);
    std::string t = text("work/ev.dat.txt");
    const size_t at = t.find("Ciao viaggiatore");
    ASSERT_NE(at, std::string::npos);
    vt::write_file(p("work/ev.dat.txt"), t.replace(at, 16, "Salve"));
    const auto work = tree("work");
    for (const char* dest : {"orig", "orig/../orig", "work", "./work/", "work/d"}) {
        SCOPED_TRACE(dest);
        vt::RunResult r = run({"ricostruisci", "work", dest, "-q"});
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_TRUE(tree("work") == work);
        EXPECT_TRUE(tree("orig") == orig);
        EXPECT_EQ(stamps(p("orig")), before);
    }
}

}  // namespace
