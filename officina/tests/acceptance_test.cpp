// Acceptance runs of the workbench on generated game trees, as a translation
// team uses it: open a tree, edit what is editable, rebuild, and look at the
// result only with the single-file programs and plain byte comparisons.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "e2e_png.h"
#include "game_files.h"

namespace fs = std::filesystem;

namespace {

using Tree = std::map<std::string, std::string>;

// ---- generators of game files ----------------------------------------

std::string random_bytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = (char)(rng() & 0xFF);
    return s;
}

// Bytes of no known kind: a lower-case letter first, so no magic matches.
std::string plain_member(size_t n, uint32_t seed) {
    std::string s = random_bytes(n, seed);
    if (!s.empty()) s[0] = (char)('a' + seed % 26);
    return s;
}

struct AfsShape {
    uint32_t header_block;  // offset of the first member
    uint32_t align;         // 1: members packed back to back, no fill
    bool names;             // a name table after the members
    bool names_ptr_at_block_end;  // its pointer in the last 8 bytes of the header block
    bool open_end = false;        // no fill after the last member
};

uint32_t round_up(uint32_t v, uint32_t a) { return a <= 1 ? v : (v + a - 1) / a * a; }

std::string as_string(const vt::GameBytes& b) { return std::string(b.begin(), b.end()); }
vt::GameBytes as_bytes(const std::string& s) { return vt::GameBytes(s.begin(), s.end()); }

// The archive from testsupport's builder; a member without a name given is
// named "member" and its number.
std::string make_afs(const std::vector<std::string>& members, const AfsShape& shape,
                     const std::vector<std::string>& names = {}) {
    vt::AfsShape s;
    s.header = shape.header_block;
    s.align = shape.align;
    s.names = !shape.names ? vt::AfsShape::kNoNames
              : shape.names_ptr_at_block_end ? vt::AfsShape::kHeaderEnd
                                             : vt::AfsShape::kAfterTable;
    s.open_end = shape.open_end;
    std::vector<vt::GameBytes> m;
    for (const std::string& x : members) m.push_back(as_bytes(x));
    std::vector<std::string> all = names;
    for (size_t i = all.size(); i < members.size(); i++) all.push_back("member" + std::to_string(i));
    return as_string(vt::make_afs(m, s, all));
}

struct AfsEntry {
    uint32_t offset, size;
};

std::vector<AfsEntry> afs_entries(const std::string& a) {
    std::vector<AfsEntry> v;
    if (a.size() < 8 || a.compare(0, 4, std::string("AFS\0", 4)) != 0) return v;
    uint32_t n = vt::get_le32(a, 4);
    for (uint32_t i = 0; i < n && 16 + 8 * i <= a.size(); i++)
        v.push_back({vt::get_le32(a, 8 + 8 * i), vt::get_le32(a, 12 + 8 * i)});
    return v;
}

std::string afs_member(const std::string& a, size_t i) {
    auto e = afs_entries(a);
    if (i >= e.size() || (uint64_t)e[i].offset + e[i].size > a.size()) return "<missing>";
    return a.substr(e[i].offset, e[i].size);
}

std::string make_script(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                        bool pad_last = true) {
    return as_string(vt::make_script(a, b, c, d, pad_last));
}

std::string texture(int pixfmt, int datafmt, int side, int bytes_per_texel, uint32_t seed, bool gbix = true,
                    int height = 0) {
    if (height == 0) height = side;
    const std::string data = random_bytes((size_t)side * height * bytes_per_texel, seed);
    return as_string(vt::make_texture((uint8_t)pixfmt, (uint8_t)datafmt, (uint32_t)side, (uint32_t)height,
                                      as_bytes(data), gbix, seed));
}

// A 128 x 128 VQ texture as the game's packs hold it.
std::string vq_texture(uint32_t seed) { return as_string(vt::make_vq_texture(as_bytes(random_bytes(6144, seed)))); }

constexpr uint32_t kPackHeader = 88;  // the data area begins at 8 + 88

// A pack as the game's discs hold it: entries that end with their formats,
// a mark behind each texture.
std::string make_pvmh(const std::vector<std::string>& names, const std::vector<std::string>& textures,
                      uint32_t header = kPackHeader) {
    std::vector<vt::GameBytes> t;
    for (const std::string& x : textures) t.push_back(as_bytes(x));
    vt::PvmhShape shape;
    shape.header = header;
    shape.flags = 0x000F;
    shape.entry_ends = true;
    shape.slot_marks = true;
    return as_string(vt::make_pvmh(names, t, shape));
}

// ---- trees, texts and images ------------------------------------------

// The record a rebuild leaves in its destination is the workbench's, not
// the game's: left out.
const char* const kRecord = ".officina-ricostruzione.json";

Tree read_tree(const std::string& root) {
    Tree t;
    std::error_code ec;
    if (!fs::exists(root)) return t;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file() && it->path().filename() != kRecord)
            t[fs::relative(it->path(), root).generic_string()] = vt::read_file(it->path().string());
    return t;
}

// Every entry (files and folders) with its modification time, to prove a
// tree was not touched.
std::map<std::string, int64_t> stamps(const std::string& root) {
    std::map<std::string, int64_t> m;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        struct stat st;
        if (lstat(e.path().c_str(), &st) == 0)
            m[fs::relative(e.path(), root).generic_string()] = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
    }
    return m;
}

void put_tree(const std::string& root, const Tree& t) {
    for (const auto& [rel, bytes] : t) {
        fs::create_directories(fs::path(root + "/" + rel).parent_path());
        vt::write_file(root + "/" + rel, bytes);
    }
}

std::string names_of(const Tree& t) {
    std::string s;
    for (const auto& kv : t) s += kv.first + "\n";
    return s;
}

// Files of a tree below `folder` (relative), sorted.
std::vector<std::string> files_below(const Tree& t, const std::string& folder) {
    std::vector<std::string> v;
    for (const auto& kv : t)
        if (kv.first.compare(0, folder.size() + 1, folder + "/") == 0) v.push_back(kv.first.substr(folder.size() + 1));
    return v;
}

std::string find_one(const Tree& t, const std::string& folder, const std::string& starts, const std::string& ends) {
    std::string hit;
    for (const auto& n : files_below(t, folder))
        if (n.find('/') == std::string::npos && n.compare(0, starts.size(), starts) == 0 && n.size() >= ends.size() &&
            n.compare(n.size() - ends.size(), ends.size(), ends) == 0)
            hit = folder + "/" + n;
    return hit;
}

bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

bool starts_with(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

std::string replace_once(std::string s, const std::string& from, const std::string& to) {
    size_t p = s.find(from);
    EXPECT_NE(p, std::string::npos) << "not in the text: " << from;
    if (p != std::string::npos) s.replace(p, from.size(), to);
    return s;
}

std::string lf_only(const std::string& s) {
    std::string o;
    for (char c : s)
        if (c != '\r') o += c;
    return o;
}

std::string cp1252_to_utf8(const std::string& s) {
    std::string o;
    for (unsigned char c : s) {
        if (c < 0x80) {
            o += (char)c;
        } else {
            o += (char)(0xC0 | (c >> 6));
            o += (char)(0x80 | (c & 0x3F));
        }
    }
    return o;
}

// 1-based line and column of the first byte of `what` in `text` (ASCII
// before it).
std::pair<int, int> line_col(const std::string& text, const std::string& what) {
    size_t p = text.find(what);
    EXPECT_NE(p, std::string::npos) << what;
    if (p == std::string::npos) return {0, 0};
    int line = 1;
    size_t start = 0;
    for (size_t i = 0; i < p; i++)
        if (text[i] == '\n') line++, start = i + 1;
    return {line, (int)(p - start) + 1};
}

// ---- the fixture ------------------------------------------------------

class OfficinaAcceptance : public vt::CliFixture {
protected:
    OfficinaAcceptance() : vt::CliFixture("Officina") {}

    std::string p(const std::string& rel) const { return dir.path(rel); }

    // Runs the workbench and expects status 0.
    vt::RunResult ok(const std::vector<std::string>& args, const std::string& what = "") {
        vt::RunResult r = run(args);
        EXPECT_EQ(r.status, 0) << what << "\n" << r.out;
        return r;
    }
    vt::RunResult other(const std::string& tool, const std::vector<std::string>& args) {
        vt::RunResult r = vt::run_tool(tool, args, dir.dir());
        EXPECT_EQ(r.status, 0) << tool << "\n" << r.out;
        return r;
    }
    std::string compress(const std::string& plain) {
        vt::write_file(p("plain.tmp"), plain);
        other("Pressivo", {"-c", "plain.tmp", "packed.tmp"});
        std::string packed = vt::read_file(p("packed.tmp"));
        fs::remove(p("plain.tmp"));
        fs::remove(p("packed.tmp"));
        return packed;
    }
    std::string expand(const std::string& packed) {
        vt::write_file(p("packed.tmp"), packed);
        other("Pressivo", {"-e", "packed.tmp", "plain.tmp"});
        std::string plain = vt::read_file(p("plain.tmp"));
        fs::remove(p("plain.tmp"));
        fs::remove(p("packed.tmp"));
        return plain;
    }
    // The members every generated archive mixes: a script file, a texture,
    // an L62C script, an empty member.
    std::vector<std::string> mixed_members(uint32_t seed) {
        std::string s = make_script("Ciao " + std::to_string(seed), "come stai?", "Benvenuto \x81", "Seconda riga");
        return {s, texture(0x01, 0x01, 8, 2, seed), compress(make_script("Compresso", "riga", "altra", "fine")), ""};
    }
    // The dump text of a script file as the single-file dumper writes it.
    std::string dump(const std::string& script) {
        vt::write_file(p("s.tmp"), script);
        other("Scribant", {"-e", "s.tmp", "d.tmp"});
        std::string text = vt::read_file(p("d.tmp"));
        for (const char* f : {"s.tmp", "d.tmp", "s.tmp.log"}) fs::remove(p(f));
        return text;
    }
};

// Exact exit statuses of the command line itself.
TEST_F(OfficinaAcceptance, CommandLineStatuses) {
    vt::write_file(p("one.bin"), "abc");
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"aiuto"}, 0},
        {{"-h"}, 0},
        {{"frulla", "a", "b"}, 1},
        {{"apri", "one.bin"}, 1},
        {{"ricostruisci", "lav"}, 1},
        {{"apri", "one.bin", "lav", "troppo"}, 1},
        {{"-j", "zero", "apri", "one.bin", "lav"}, 1},
        {{"controlla", "manca"}, 2},
        {{"stato", "."}, 2},
        {{"ricostruisci", "manca", "dest"}, 2},
        {{"apri", "manca", "lav2"}, 2},
    };
    for (const auto& c : cases) {
        vt::RunResult r = run(c.args);
        std::string what;
        for (const auto& a : c.args) what += a + " ";
        EXPECT_EQ(r.status, c.status) << what << "\n" << r.out;
    }
    EXPECT_NE(run({"aiuto"}).out.find("ricostruisci"), std::string::npos);
    EXPECT_FALSE(fs::exists(p("lav2/officina.json")));
    EXPECT_FALSE(fs::exists(p("dest")));
}

// Entries directly in a folder of LAVORO, sorted.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> v;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(folder, ec)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

// The work folder mirrors the game tree: containers become folders, members
// keep the archive's order under their stored names made safe or their
// numbers, scripts become UTF-8 dump texts beside nothing else.
TEST_F(OfficinaAcceptance, WorkFolderMirrorsTheTreeWithItsNamingRules) {
    std::string script = make_script("Ciao viaggiatore", "come stai?", "Benvenuto \x81", "Seconda riga");
    std::string plain = plain_member(300, 5);
    std::vector<std::string> num = {script, texture(0x01, 0x01, 8, 2, 9), plain,
                                    compress(make_script("Compresso", "riga", "altra", "fine")), ""};
    std::vector<std::string> named = {script, plain_member(10, 1), plain_member(11, 2), plain_member(12, 3),
                                      plain_member(13, 4), plain};
    std::vector<std::string> stored = {"ev01.dat", "a:b\\c/d", "..", "CON", "nul.txt", "plain.bin"};
    Tree orig = {{"game/num.afs", make_afs(num, {2048, 2048, false, false})},
                 {"game/named.afs", make_afs(named, {2048, 2048, true, false}, stored)},
                 {"game/outer.afs", make_afs({plain, make_afs(num, {2048, 2048, false, false})}, {2048, 2048, false, false})},
                 {"scripts/ev.dat", script}};
    put_tree(p("orig"), orig);
    auto before = stamps(p("orig"));
    ok({"-q", "apri", "orig", "lav"});
    Tree lav = read_tree(p("lav"));
    SCOPED_TRACE(names_of(lav));
    std::string expected_text = cp1252_to_utf8(lf_only(dump(script)));

    ASSERT_TRUE(lav.count("scripts/ev.dat.txt"));
    EXPECT_EQ(lf_only(lav["scripts/ev.dat.txt"]), expected_text);
    EXPECT_FALSE(lav.count("scripts/ev.dat")) << "the editable form stands in the place of the script";

    auto e = entries(p("lav/game/num.afs"));
    ASSERT_EQ(e.size(), num.size());
    for (size_t i = 0; i < e.size(); i++) {
        std::string n = std::string(i + 1 < 10 ? "00" : "0") + std::to_string(i + 1);
        EXPECT_TRUE(starts_with(e[i], n) && (e[i].size() == 3 || e[i][3] == '.')) << e[i];
    }
    EXPECT_EQ(e[1], "002.gbix.pvr.png");
    EXPECT_EQ(lf_only(lav["game/num.afs/" + e[0]]), expected_text) << e[0];
    EXPECT_TRUE(e[0].size() > 4 && e[0].substr(e[0].size() - 4) == ".txt") << e[0];
    EXPECT_EQ(lav["game/num.afs/" + e[2]], plain) << "a member of no known kind stays as it is";
    EXPECT_TRUE(e[3].size() > 4 && e[3].substr(e[3].size() - 4) == ".txt") << "compressed script: " << e[3];

    auto n = entries(p("lav/game/named.afs"));
    ASSERT_EQ(n.size(), named.size());
    EXPECT_FALSE(find_one(lav, "game/named.afs", "ev01.dat", ".txt").empty());
    EXPECT_EQ(lav[find_one(lav, "game/named.afs", "plain.bin", "")], plain);
    for (const auto& name : n) {
        EXPECT_EQ(name.find_first_of(":\\/"), std::string::npos) << name;
        EXPECT_NE(name.find_first_not_of('.'), std::string::npos) << name;
        std::string base = name.substr(0, name.find('.'));
        for (auto& c : base) c = (char)toupper((unsigned char)c);
        EXPECT_TRUE(base != "CON" && base != "NUL") << "device name kept: " << name;
    }

    EXPECT_TRUE(fs::is_directory(p("lav/game/outer.afs/002.afs"))) << "nested archive";
    EXPECT_EQ(entries(p("lav/game/outer.afs/002.afs")).size(), num.size());
    EXPECT_EQ(stamps(p("orig")), before) << "ORIGINE was written";
}

std::string without_fill(std::string dump_text) {
    for (size_t at; (at = dump_text.find("{00}")) != std::string::npos;) dump_text.erase(at, 4);
    return dump_text;
}

// Rewrites a dump text of LAVORO with one change, saved with LF or CR LF
// line ends as an editor may.
void edit_text(const std::string& path, const std::string& from, const std::string& to, bool crlf_ends) {
    ASSERT_TRUE(fs::exists(path)) << path;
    std::string t = replace_once(lf_only(vt::read_file(path)), from, to);
    vt::write_file(path, crlf_ends ? vt::crlf(t) : t);
}

std::string where(const std::string& file, int line, int col) {
    std::string w = file + ":";
    if (line > 0) w += std::to_string(line) + ":";
    if (line > 0 && col > 0) w += std::to_string(col) + ": ";
    return w;
}

// One case per problem a translator makes in a dump text: exit status of
// controlla and where it points.
TEST_F(OfficinaAcceptance, ControllaPointsAtEachProblem) {
    put_tree(p("orig"), {{"scripts/ev.dat", make_script("Ciao viaggiatore", "come stai?", "Benvenuto \x81", "Seconda riga")}});
    ok({"-q", "apri", "orig", "lav"});
    const std::string file = p("lav/scripts/ev.dat.txt");
    const std::string t = lf_only(vt::read_file(file));
    const std::string ref = "<ref type=\"10\" num=\"0000\"/>\n";
    auto at = [&](const std::string& what, int extra) {
        auto lc = line_col(t, what);
        return std::make_pair(lc.first, lc.second + extra);
    };
    auto to_1252 = [](const std::string& u) {
        std::string o;
        for (size_t i = 0; i < u.size(); i++) {
            unsigned char c = (unsigned char)u[i];
            if (c == 0xC3 && i + 1 < u.size()) o += (char)(((unsigned char)u[++i] & 0x3F) | 0xC0);
            else o += (char)c;
        }
        return o;
    };
    auto to_utf16 = [](const std::string& ascii) {
        std::string o = "\xFF\xFE";
        for (char c : ascii) o += std::string(1, c) + '\0';
        return o;
    };
    struct Case {
        const char* what;
        std::string text;
        int status;
        std::pair<int, int> line_col;  // 0: not looked at
        const char* also;              // a further word the message holds
        int first_line = 0;            // no message may point above it
    } cases[] = {
        {"unedited", t, 0, {0, 0}, ""},
        {"clean edit, byte-order mark, CR LF", "\xEF\xBB\xBF" + vt::crlf(replace_once(t, "Ciao viaggiatore", "Salve, \xC3\xA8 tardi")), 0, {0, 0}, ""},
        {"right single quote", replace_once(t, "Ciao viaggiatore", "Ci\xE2\x80\x99" "ao viaggiatore"), 2, at("Ciao viaggiatore", 2), "U+2019"},
        {"ellipsis", replace_once(t, "come stai?", "come stai\xE2\x80\xA6"), 2, at("come stai?", 9), "U+2026"},
        {"accent the table lacks", replace_once(t, "Seconda riga", "Seconda r\xC3\xB4ga"), 2, at("Seconda riga", 9), "U+00F4"},
        {"<wait> for <wait/>", replace_once(t, "<wait/>", "<wait>"), 2, at("<wait/>", 0), "<wait/>"},
        {"misspelt closing tag", replace_once(t, "</text>", "</txet>"), 2, at("</text>", 0), ""},
        {"attribute of the wrong width", replace_once(t, "num=\"0000\"/>{", "num=\"000\"/>{"), 2, {at("<ptr", 0).first, 0}, ""},
        {"missing quote", replace_once(t, "<ptr type=\"10\"", "<ptr type=\"10"), 2, {at("<ptr", 0).first, 0}, ""},
        {"<text> deleted", replace_once(t, "<text>Benvenuto", "Benvenuto"), 2, {at("<text>Benvenuto", 0).first, 0}, "",
         at("<stanza label=\"0002\">", 0).first},
        {"ref mark deleted", replace_once(t, ref, ""), 2, {0, 0}, ""},
        {"ref mark duplicated", replace_once(t, ref, ref + ref), 2, {0, 0}, ""},
        {"double quotes and a dash", replace_once(t, "Seconda riga", "Seconda \xE2\x80\x9Criga\xE2\x80\x9D \xE2\x80\x94 ok"), 2,
         at("Seconda riga", 8), "U+201C"},
        {"element of no dump format", replace_once(t, "Seconda riga", "Seconda <bold>riga"), 2, at("Seconda riga", 8), "<bold>"},
        {"ptr renumbered", replace_once(t, "<ptr type=\"10\" num=\"0000\"/>", "<ptr type=\"10\" num=\"0001\"/>"), 2,
         {at("<ptr", 0).first, 0}, ""},
        {"<text> left open", replace_once(t, "Seconda riga\n</text>", "Seconda riga\n"), 2, {0, 0}, "", at("<stanza label=\"0002\">", 0).first},
        {"text after </text>", replace_once(t, "</text>{00}", "</text>ciao{00}"), 2, at("</text>{00}", 7), ""},
        {"a stanza deleted", replace_once(t.substr(0, t.find("\n<stanza label=\"0002\">")) + "\n</vestriaDump>", "numStanze=\"0002\"",
                                          "numStanze=\"0001\""), 2, {0, 0}, ""},
        {"numStanze changed", replace_once(t, "numStanze=\"0002\"", "numStanze=\"0003\""), 2, {1, 0}, ""},
        {"stanza label changed", replace_once(t, "label=\"0002\"", "label=\"0003\""), 2, {at("label=\"0002\"", 0).first, 0}, ""},
        {"saved as Windows-1252", to_1252(t), 2, {0, 0}, "1252"},
        {"saved as UTF-16", to_utf16(replace_once(t, "Benvenuto \xC3\xA8", "Benvenuto e")), 2, {0, 0}, "UTF-16"},
        {"warning: an untouched line in a translated stanza", replace_once(t, "Ciao viaggiatore", "Salve"), 0,
         {at("come stai?", 0).first, 0}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vt::write_file(file, c.text);
        vt::RunResult r = run({"controlla", "lav"});
        EXPECT_EQ(r.status, c.status) << r.out;
        if (c.line_col.first > 0 || c.status == 2) {
            EXPECT_TRUE(contains(r.out, where("scripts/ev.dat.txt", c.line_col.first, c.line_col.second))) << r.out;
        }
        if (*c.also) {
            EXPECT_TRUE(contains(r.out, c.also)) << r.out;
        }
        const std::string head = "scripts/ev.dat.txt:";
        for (size_t k = r.out.find(head); k != std::string::npos; k = r.out.find(head, k + 1))
            EXPECT_GE(atoi(r.out.c_str() + k + head.size()), c.first_line) << "a message points outside the stanza\n" << r.out;
    }
}

// The entry table may end exactly where the data begins: six entries from
// 12 end at 240 = 8 + 232.  The pack opens as its textures, rebuilds byte for
// byte, and an edited texture changes its slot alone.
TEST_F(OfficinaAcceptance, PvmhPackWhoseTableFillsItsHeader) {
    const std::vector<std::string> names = {"t0", "t1", "t2", "t3", "t4", "t5"};
    std::vector<std::string> tex;
    for (int i = 0; i < 6; i++) tex.push_back(vq_texture(10 + i));
    Tree orig = {{"pack.pvm", make_pvmh(names, tex, 232)}};
    ASSERT_EQ(orig["pack.pvm"].substr(240, 4), "PVRT");
    put_tree(p("orig"), orig);
    ok({"-q", "apri", "orig", "lav"});
    Tree lav = read_tree(p("lav"));
    for (const std::string& name : names) ASSERT_FALSE(find_one(lav, "pack.pvm", name, ".png").empty()) << names_of(lav);
    ok({"-q", "ricostruisci", "lav", "dest"});
    EXPECT_TRUE(vt::read_file(p("dest/pack.pvm")) == orig["pack.pvm"]);

    const std::string png = find_one(lav, "pack.pvm", "t5", ".png");
    Picture im = decode_png(lav[png]);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) set_pixel(im, x, y, 0x00FF00FF);
    vt::write_file(p("lav/" + png), encode_png(im, 3));
    ok({"-q", "ricostruisci", "lav", "dest2"});
    const std::string was = orig["pack.pvm"], now = vt::read_file(p("dest2/pack.pvm"));
    const size_t slot5 = 240 + 5 * 6176;
    ASSERT_EQ(now.size(), was.size());
    EXPECT_EQ(now.substr(0, slot5 + 16), was.substr(0, slot5 + 16));
    EXPECT_EQ(now.substr(slot5 + 6160), was.substr(slot5 + 6160));
    EXPECT_EQ(pixel(decode_vq(now.substr(slot5, 6160)), 64, 64), 0x00FF00FFu);
}

// Off a terminal: no carriage returns; the files are listed only with -v;
// the summary comes either way.
TEST_F(OfficinaAcceptance, ProgressOffATerminal) {
    put_tree(p("orig"), {{"a/uno.bin", "1"}, {"a/due.bin", "2"}, {"ev.dat", make_script("a", "b", "c", "d")}});
    vt::RunResult quiet = ok({"apri", "orig", "lav"});
    vt::RunResult listed = ok({"-v", "apri", "orig", "lav2"});
    vt::RunResult rebuilt = ok({"-v", "ricostruisci", "lav", "dest"});
    for (const auto* r : {&quiet, &listed, &rebuilt}) EXPECT_EQ(r->out.find('\r'), std::string::npos) << r->out;
    EXPECT_FALSE(contains(quiet.out, "uno.bin")) << quiet.out;
    for (const char* f : {"uno.bin", "due.bin", "ev.dat"}) {
        EXPECT_TRUE(contains(listed.out, f)) << listed.out;
        EXPECT_TRUE(contains(rebuilt.out, f)) << rebuilt.out;
    }
    EXPECT_FALSE(quiet.out.empty());
}

// A PNG of another size is refused with both sizes named; that texture is
// not written, everything else is.
TEST_F(OfficinaAcceptance, PngOfAnotherSizeIsRefused) {
    Tree orig = {{"t.pvr", texture(0x01, 0x01, 8, 2, 5)}, {"ok.bin", "fine"}};
    put_tree(p("orig"), orig);
    ok({"-q", "apri", "orig", "lav"});
    Picture big;
    big.w = 16, big.h = 8;
    big.rgba.assign(16 * 8 * 4, 0x80);
    vt::write_file(p("lav/t.pvr.png"), encode_png(big));
    vt::RunResult r = run({"ricostruisci", "lav", "dest"});
    EXPECT_EQ(r.status, 2) << r.out;
    std::string sizes;  // the message with "16 × 8" and the like written "16x8"
    for (size_t k = 0; k < r.out.size(); k++) {
        if (r.out.compare(k, 2, "\xC3\x97") == 0) sizes += 'x', k++;
        else if (r.out[k] != ' ') sizes += r.out[k];
    }
    EXPECT_TRUE(contains(sizes, "16x8") && contains(sizes, "8x8")) << "both sizes named\n" << r.out;
    EXPECT_FALSE(fs::exists(p("dest"))) << "a failed rebuild leaves no folder it made";
}

// Packs of other games hold textures of their own lengths one after
// another: read by their chunk lengths and rebuilt the same way.
TEST_F(OfficinaAcceptance, PackOfVaryingTextureSizes) {
    std::string small = texture(0x01, 0x01, 8, 2, 1, false), large = texture(0x01, 0x01, 32, 2, 2, false);
    std::string pack = make_pvmh({"small", "large"}, {});
    pack += small + large;
    put_tree(p("orig"), {{"p.pvm", pack}});
    ok({"-q", "apri", "orig", "lav"});
    Tree lav = read_tree(p("lav"));
    std::string png = find_one(lav, "p.pvm", "small", ".png");
    ASSERT_FALSE(png.empty()) << names_of(lav) << run({"stato", "lav"}).out;
    ASSERT_FALSE(find_one(lav, "p.pvm", "large", ".png").empty()) << names_of(lav);
    ok({"-q", "ricostruisci", "lav", "dest"});
    EXPECT_TRUE(vt::read_file(p("dest/p.pvm")) == pack);
    Picture im = decode_png(lav[png]);
    ASSERT_EQ(im.w, 8);
    set_pixel(im, 3, 5, 0xFF0000FF);
    vt::write_file(p("lav/" + png), encode_png(im));
    ok({"-q", "ricostruisci", "lav", "dest2"});
    std::string want = pack;
    size_t at = 8 + kPackHeader + 16 + 2 * twiddle(3, 5);
    want[at] = 0x00, want[at + 1] = (char)0xF8;
    EXPECT_EQ(vt::hex(vt::read_file(p("dest2/p.pvm"))), vt::hex(want));
}

// A file of resources one after another opens as a folder of its parts and
// is put together again: unedited byte for byte, edited with the new text in
// its part and the other parts unchanged.
TEST_F(OfficinaAcceptance, ResourcesOneAfterAnother) {
    std::string ev = make_script("Ciao dal pacco", "b", "c", "d");
    std::string first = compress(ev), tex = texture(0x01, 0x01, 8, 2, 21), last = compress(plain_member(700, 9));
    std::string bundle = first + tex + last;
    put_tree(p("orig"), {{"res/bundle.bin", bundle}});
    ok({"-q", "apri", "orig", "lav"});
    Tree lav = read_tree(p("lav"));
    ASSERT_TRUE(fs::is_directory(p("lav/res/bundle.bin"))) << names_of(lav);
    auto parts = entries(p("lav/res/bundle.bin"));
    ASSERT_EQ(parts.size(), 3u) << names_of(lav);
    EXPECT_TRUE(starts_with(parts[0], "001") && parts[0].size() > 4 && parts[0].substr(parts[0].size() - 4) == ".txt") << parts[0];
    EXPECT_EQ(parts[1], "002.gbix.pvr.png");
    EXPECT_TRUE(starts_with(parts[2], "003")) << parts[2];
    ok({"-q", "ricostruisci", "lav", "dest"});
    EXPECT_TRUE(vt::read_file(p("dest/res/bundle.bin")) == bundle);

    edit_text(p("lav/res/bundle.bin/" + parts[0]), "Ciao dal pacco", "Salve dal pacco, molto pi\xC3\xB9 lungo di prima", false);
    ok({"-q", "ricostruisci", "lav", "dest2"});
    std::string now = vt::read_file(p("dest2/res/bundle.bin"));
    ASSERT_GE(now.size(), 8u);
    size_t cut = 8 + vt::get_le32(now, 4);
    ASSERT_EQ(now.size(), cut + tex.size() + last.size());
    EXPECT_EQ(without_fill(dump(expand(now.substr(0, cut)))),
              without_fill(replace_once(dump(ev), "Ciao dal pacco", "Salve dal pacco, molto pi\xF9 lungo di prima")));
    EXPECT_TRUE(now.substr(cut) == tex + last) << "the other parts unchanged";
}

// ---- PNG files of the kinds editors save, written out by hand ----------

uint32_t crc32_of(const std::string& s) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) {
        c ^= b;
        for (int k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

std::string be32(uint32_t v) {
    return std::string{(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v};
}

std::string png_chunk(const std::string& type, const std::string& data) {
    return be32((uint32_t)data.size()) + type + data + be32(crc32_of(type + data));
}

// A PNG of the given bit depth and colour type from its scanlines (filter
// byte included), deflated in stored blocks.
std::string raw_png(int w, int h, int depth, int colour, const std::string& lines, const std::string& plte = "") {
    std::string z = "\x78\x01";
    for (size_t at = 0; at < lines.size() || at == 0; at += 65535) {
        size_t n = std::min<size_t>(65535, lines.size() - at);
        z += (char)(at + n >= lines.size() ? 1 : 0);
        z += std::string{(char)(n & 0xFF), (char)(n >> 8), (char)(~n & 0xFF), (char)((~n >> 8) & 0xFF)};
        z += lines.substr(at, n);
        if (lines.empty()) break;
    }
    uint32_t a = 1, b = 0;
    for (unsigned char ch : lines) a = (a + ch) % 65521, b = (b + a) % 65521;
    z += be32(b << 16 | a);
    std::string ihdr = be32((uint32_t)w) + be32((uint32_t)h) + std::string{(char)depth, (char)colour, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1A\n", 8) + png_chunk("IHDR", ihdr) + (plte.empty() ? "" : png_chunk("PLTE", plte)) +
           png_chunk("IDAT", z) + png_chunk("IEND", "");
}

enum class PngKind { rgba16, rgb16, palette8, grey16, grey1 };

std::string save_as(const Picture& im, PngKind kind) {
    std::string lines, plte;
    std::map<uint32_t, int> colours;
    for (int y = 0; y < im.h; y++) {
        lines += '\0';
        std::string bits;
        for (int x = 0; x < im.w; x++) {
            uint32_t px = pixel(im, x, y);
            unsigned char r = px >> 24, g = px >> 16, b = px >> 8, a = (unsigned char)px;
            switch (kind) {
            case PngKind::rgba16: for (unsigned char c : {r, g, b, a}) lines += std::string(2, (char)c); break;
            case PngKind::rgb16: for (unsigned char c : {r, g, b}) lines += std::string(2, (char)c); break;
            case PngKind::grey16: lines += std::string(2, (char)r); break;
            case PngKind::palette8: {
                auto it = colours.emplace(px >> 8, (int)colours.size()).first;
                if (it->second == (int)colours.size() - 1 && plte.size() < colours.size() * 3)
                    plte += std::string{(char)r, (char)g, (char)b};
                lines += (char)it->second;
                break;
            }
            case PngKind::grey1:
                if (x % 8 == 0) lines += '\0';
                if (r >= 128) lines.back() = (char)(lines.back() | (0x80 >> (x % 8)));
                break;
            }
        }
    }
    switch (kind) {
    case PngKind::rgba16: return raw_png(im.w, im.h, 16, 6, lines);
    case PngKind::rgb16: return raw_png(im.w, im.h, 16, 2, lines);
    case PngKind::grey16: return raw_png(im.w, im.h, 16, 0, lines);
    case PngKind::palette8: return raw_png(im.w, im.h, 8, 3, lines, plte);
    case PngKind::grey1: return raw_png(im.w, im.h, 1, 0, lines);
    }
    return "";
}

// The same pixels saved as 16-bit, palette or 1-bit PNG by an editor give
// the original file back.
TEST_F(OfficinaAcceptance, PngOfEveryKindAnEditorSaves) {
    struct Case {
        const char* what;
        std::string name, bytes;
        PngKind kind;
    } cases[] = {
        {"texture as 16-bit RGBA", "t.pvr", texture(0x00, 0x01, 8, 2, 31), PngKind::rgba16},
        {"texture as 16-bit RGB", "t.pvr", texture(0x01, 0x01, 8, 2, 32), PngKind::rgb16},
        {"texture as palette PNG", "t.pvr", texture(0x01, 0x01, 8, 2, 33), PngKind::palette8},
        {"palette texture as 16-bit grey", "t.pvr", texture(0x06, 0x07, 8, 1, 34), PngKind::grey16},
        {"font as 1-bit grey", "eng24.fnt", random_bytes(12288, 35), PngKind::grey1},
        {"font as palette PNG", "24.fnt", random_bytes(25920, 36), PngKind::palette8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start_over();
        put_tree(p("orig"), {{c.name, c.bytes}});
        ok({"-q", "apri", "orig", "lav"});
        std::string png = p("lav/" + c.name + ".png");
        Picture im = decode_png(vt::read_file(png));
        ASSERT_GT(im.w, 0);
        std::string again = save_as(im, c.kind);
        ASSERT_TRUE(decode_png(again).rgba == im.rgba) << "the hand-written PNG holds the same pixels";
        vt::write_file(png, again);
        ok({"-q", "ricostruisci", "lav", "dest"});
        EXPECT_TRUE(vt::read_file(p("dest/" + c.name)) == c.bytes);
    }
}

// Every character of the table, typed as UTF-8, reaches the game as its
// byte: the rebuilt script dumps to the same characters.
TEST_F(OfficinaAcceptance, EveryCharacterOfTheTableRoundTrips) {
    put_tree(p("orig"), {{"ev.dat", make_script("Ciao", "b", "c", "d")}});
    ok({"-q", "apri", "orig", "lav"});
    std::string ascii;
    for (int c = 0x20; c <= 0x7E; c++) ascii += c == '<' ? std::string("<;") : c == '{' ? "{{" : c == '}' ? "}}" : std::string(1, (char)c);
    const std::string accents_1252 = "\xE0\xE8\xE9\xEC\xF2\xF9\xC0\xC8\xC9\xCC\xD2\xD9";
    edit_text(p("lav/ev.dat.txt"), "Ciao", cp1252_to_utf8(accents_1252) + ascii, true);
    vt::RunResult r = run({"controlla", "lav"});
    EXPECT_EQ(r.status, 0) << r.out;
    ok({"-q", "ricostruisci", "lav", "dest"});
    std::string script = vt::read_file(p("dest/ev.dat"));
    EXPECT_TRUE(contains(dump(script), "<text>" + accents_1252 + ascii + "\r\n")) << dump(script);
    EXPECT_TRUE(contains(script, "\x17\x01\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B !\"#")) << "the game's bytes";
}

// Files a translator leaves in the work folder (logs, notes, editor
// backups) are not packed into the game.
TEST_F(OfficinaAcceptance, StrayFilesInTheWorkFolderStayOut) {
    std::vector<std::string> members = mixed_members(5);
    Tree orig = {{"x.afs", make_afs(members, {2048, 2048, false, false})}, {"ev.dat", make_script("a", "b", "c", "d")}};
    put_tree(p("orig"), orig);
    ok({"-q", "apri", "orig", "lav"});
    auto e = entries(p("lav/x.afs"));
    ASSERT_FALSE(e.empty());
    put_tree(p("lav"), {{"x.afs/01.dat", "stray"},
                        {"x.afs/01.txt", "stray"},
                        {"x.afs/" + e[0] + ".log", "stray"},
                        {"x.afs/" + e[0] + "~", "stray"},
                        {"x.afs/" + e[1] + ".bak", "stray"},
                        {"x.afs/999", "stray"},
                        {"note.txt", "stray"},
                        {"ev.dat.txt.orig", "stray"}});
    ok({"-q", "ricostruisci", "lav", "dest"});
    Tree out = read_tree(p("dest"));
    EXPECT_EQ(names_of(out), names_of(orig));
    EXPECT_TRUE(out["x.afs"] == orig["x.afs"]);
}

// Game files whose names an editable form would take (an old dump beside a
// script, a preview beside a texture, a folder's worth of names) are kept
// apart: the rebuilt tree is still the original.
TEST_F(OfficinaAcceptance, GameFilesNamedLikeEditableForms) {
    Tree orig = {{"ev.dat", make_script("Ciao", "b", "c", "d")},
                 {"ev.dat.txt", "an old dump the team left in the game folder"},
                 {"t.pvr", texture(0x01, 0x01, 8, 2, 3)},
                 {"t.pvr.png", "a preview"},
                 {"x.afs", make_afs(mixed_members(6), {2048, 2048, false, false})},
                 {"x.afs.txt", "notes on the archive"}};
    put_tree(p("orig"), orig);
    ok({"-q", "apri", "orig", "lav"});
    EXPECT_EQ(vt::read_file(p("lav/ev.dat.txt")), orig["ev.dat.txt"]) << "the game's own file is not overwritten by a dump";
    EXPECT_EQ(vt::read_file(p("lav/t.pvr.png")), orig["t.pvr.png"]);
    ok({"-q", "ricostruisci", "lav", "dest"});
    Tree out = read_tree(p("dest"));
    EXPECT_EQ(names_of(out), names_of(orig));
    for (const auto& [rel, bytes] : orig) EXPECT_TRUE(out[rel] == bytes) << rel;
}

// Opening again over a work folder that holds translations is refused (a
// work folder must be new or empty) and never loses them.
TEST_F(OfficinaAcceptance, OpeningAgainKeepsTheTranslations) {
    put_tree(p("orig"), {{"ev.dat", make_script("Ciao viaggiatore", "b", "c", "d")}});
    ok({"-q", "apri", "orig", "lav"});
    edit_text(p("lav/ev.dat.txt"), "Ciao viaggiatore", "Salve, tradotto con fatica", false);
    std::string edited = vt::read_file(p("lav/ev.dat.txt"));
    vt::RunResult again = run({"-q", "apri", "orig", "lav"});
    EXPECT_EQ(again.status, 2) << again.out;
    EXPECT_TRUE(contains(again.out, "non è vuota - Operazione non riuscita")) << again.out;
    EXPECT_EQ(vt::read_file(p("lav/ev.dat.txt")), edited) << again.out;
    ok({"-q", "ricostruisci", "lav", "dest"});
    EXPECT_TRUE(contains(dump(vt::read_file(p("dest/ev.dat"))), "Salve, tradotto con fatica"));
}

// A PNG an editor broke, or one that claims an absurd size, stops only its
// own texture with a message naming it.
TEST_F(OfficinaAcceptance, BrokenPngStopsOnlyItsTexture) {
    std::string huge_ihdr = be32(60000) + be32(60000) + std::string{8, 6, 0, 0, 0};
    std::string huge = std::string("\x89PNG\r\n\x1A\n", 8) + png_chunk("IHDR", huge_ihdr) +
                       png_chunk("IDAT", std::string("\x78\x01\x01\x00\x00\xFF\xFF", 7)) + png_chunk("IEND", "");
    struct Case {
        const char* what;
        std::function<std::string(const std::string&)> spoil;
    } cases[] = {
        {"cut in half", [](const std::string& png) { return png.substr(0, png.size() / 2); }},
        {"not a PNG at all", [](const std::string&) { return std::string("GIF89a and more"); }},
        {"absurd size in its header", [&](const std::string&) { return huge; }},
        {"empty", [](const std::string&) { return std::string(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start_over();
        put_tree(p("orig"), {{"t.pvr", texture(0x01, 0x01, 8, 2, 3)}, {"ok.bin", "fine"}});
        ok({"-q", "apri", "orig", "lav"});
        vt::write_file(p("lav/t.pvr.png"), c.spoil(vt::read_file(p("lav/t.pvr.png"))));
        vt::RunResult r = run({"ricostruisci", "lav", "dest"});
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_TRUE(contains(r.out, "t.pvr.png")) << r.out;
        EXPECT_FALSE(fs::exists(p("dest"))) << "a failed rebuild leaves no folder it made";
    }
}

// ORIGINE may be one file: it opens and rebuilds as well as a folder does.
TEST_F(OfficinaAcceptance, OneFileAsOrigine) {
    std::vector<std::string> members = mixed_members(8);
    std::string archive = make_afs(members, {2048, 2048, true, false});
    put_tree(p("orig"), {{"x.afs", archive}});
    ok({"-q", "apri", "orig/x.afs", "lav"});
    std::string text;
    for (const auto& [rel, bytes] : read_tree(p("lav")))
        if (!starts_with(rel, ".") && contains(bytes, "<text>Ciao 8")) text = rel;
    ASSERT_FALSE(text.empty()) << names_of(read_tree(p("lav")));
    edit_text(p("lav/" + text), "Ciao 8", "Salve 8", false);
    ok({"-q", "ricostruisci", "lav", "dest"});
    std::string now = fs::is_regular_file(p("dest")) ? vt::read_file(p("dest")) : vt::read_file(p("dest/x.afs"));
    ASSERT_EQ(afs_entries(now).size(), members.size()) << names_of(read_tree(p("dest")));
    EXPECT_TRUE(contains(dump(afs_member(now, 0)), "<text>Salve 8"));
    for (size_t i = 1; i < members.size(); i++) EXPECT_TRUE(afs_member(now, i) == members[i]) << i;
}

// Folder and file names with spaces and accents, empty files, empty
// folders and an archive of no members are mirrored too.
TEST_F(OfficinaAcceptance, OddPathsAndEmptyThings) {
    Tree orig = {{"Dati di gioco/citt\xC3\xA0 vecchia.afs", make_afs(mixed_members(9), {2048, 2048, true, false})},
                 {"Dati di gioco/vuoto.bin", ""},
                 {"Dati di gioco/nessuno.afs", make_afs({}, {2048, 2048, false, false})},
                 {"Testi/\xC3\xA8 un copione.dat", make_script("Ciao 9", "b", "c", "d")}};
    put_tree(p("orig"), orig);
    fs::create_directories(p("orig/Vuota/Anche qui"));
    ok({"-q", "apri", "orig", "lav"});
    ASSERT_TRUE(fs::exists(p("lav/Testi/\xC3\xA8 un copione.dat.txt"))) << names_of(read_tree(p("lav")));
    ok({"-q", "ricostruisci", "lav", "dest"});
    EXPECT_TRUE(read_tree(p("dest")) == orig) << names_of(read_tree(p("dest")));
    EXPECT_TRUE(fs::is_directory(p("dest/Vuota/Anche qui"))) << "an empty folder of the game";
    std::string text = p("lav/Testi/\xC3\xA8 un copione.dat.txt");
    edit_text(text, "Ciao 9", "Ci\xE2\x80\x99" "ao", false);
    vt::RunResult r = run({"controlla", "lav"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.out, "Testi/\xC3\xA8 un copione.dat.txt:")) << r.out;
}

// Inside an archive a font is known by its length and a name that says
// font; the length alone is not enough.
TEST_F(OfficinaAcceptance, FontsInsideAnArchiveNeedTheirName) {
    std::vector<std::string> members = {random_bytes(12288, 1), random_bytes(12288, 2), random_bytes(25920, 3)};
    put_tree(p("orig"), {{"named.afs", make_afs(members, {2048, 2048, true, false}, {"eng24.fnt", "dati.bin", "24.fnt"})},
                         {"numbered.afs", make_afs(members, {2048, 2048, false, false})}});
    ok({"-q", "apri", "orig", "lav"});
    Tree lav = read_tree(p("lav"));
    struct Want {
        const char* folder;
        const char* starts;
        bool png;
    } wants[] = {{"named.afs", "eng24.fnt", true}, {"named.afs", "dati.bin", false}, {"named.afs", "24.fnt", true},
                 {"numbered.afs", "001", false}, {"numbered.afs", "002", false}, {"numbered.afs", "003", false}};
    for (const auto& w : wants) {
        SCOPED_TRACE(std::string(w.folder) + "/" + w.starts);
        EXPECT_EQ(find_one(lav, w.folder, w.starts, ".png").empty(), !w.png) << names_of(lav);
    }
    Picture sheet = decode_png(lav[find_one(lav, "named.afs", "24.fnt", ".png")]);
    EXPECT_EQ(sheet.w, 576);
    EXPECT_EQ(sheet.h, 360);
}

// Oddities the untranslated script already has (bytes outside <text>, a
// lone {17}) are no error of the translation.
TEST_F(OfficinaAcceptance, OddnessOfTheOriginalIsNoError) {
    std::string odd = make_script("Ciao", "riga", "terza", "quarta" + std::string("\x17\x00", 2) + "XY\x17");
    put_tree(p("orig"), {{"ev.dat", odd}});
    ok({"-q", "apri", "orig", "lav"});
    ASSERT_TRUE(fs::exists(p("lav/ev.dat.txt"))) << names_of(read_tree(p("lav"))) << run({"stato", "lav"}).out;
    edit_text(p("lav/ev.dat.txt"), "Ciao", "Salve", false);
    vt::RunResult r = run({"controlla", "lav"});
    EXPECT_EQ(r.status, 0) << r.out;
    ok({"-q", "ricostruisci", "lav", "dest"});
    EXPECT_EQ(without_fill(dump(vt::read_file(p("dest/ev.dat")))), without_fill(replace_once(dump(odd), "Ciao", "Salve")));
}

// The line width of the project: off by default, set for one run or in the
// manifest; counted in characters, so accents count once; a warning only.
TEST_F(OfficinaAcceptance, LineWidthWarnings) {
    put_tree(p("orig"), {{"ev.dat", make_script("Ciao viaggiatore", "come stai?", "c", "d")}});
    ok({"-q", "apri", "orig", "lav"});
    edit_text(p("lav/ev.dat.txt"), "come stai?", "Per\xC3\xB2 \xC3\xA8 gi\xC3\xA0", false);  // ten characters
    const std::string at_line = where("ev.dat.txt", line_col(lf_only(vt::read_file(p("lav/ev.dat.txt"))), "Per").first, 0);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int manifest_width;  // -1: manifest left alone
        bool warned;
    } cases[] = {
        {"off by default", {"controlla", "lav"}, -1, false},
        {"ten characters fit in ten", {"controlla", "--larghezza", "10", "lav"}, -1, false},
        {"not in nine", {"controlla", "--larghezza", "9", "lav"}, -1, true},
        {"nine in the manifest", {"controlla", "lav"}, 9, true},
        {"the option wins over the manifest", {"controlla", "--larghezza", "0", "lav"}, 9, false},
        {"ricostruisci prints it and rebuilds", {"ricostruisci", "--larghezza", "9", "lav", "dest"}, 0, true},
    };
    const std::string manifest = vt::read_file(p("lav/officina.json"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json m = nlohmann::json::parse(manifest);
        if (c.manifest_width >= 0) m["larghezza_massima"] = c.manifest_width;
        vt::write_file(p("lav/officina.json"), c.manifest_width >= 0 ? m.dump(2) : manifest);
        vt::RunResult r = run(c.args);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(contains(r.out, at_line), c.warned) << r.out;
    }
    EXPECT_TRUE(contains(dump(vt::read_file(p("dest/ev.dat"))), "\r\nPer\xF2 \xE8 gi\xE0\r\n"));
}

// An archive of more than 999 members: the numbered names still sort in
// archive order, as every other folder of the work folder does.
TEST_F(OfficinaAcceptance, ThousandsOfMembersSortInArchiveOrder) {
    std::vector<std::string> members;
    for (uint32_t i = 0; i < 1200; i++) members.push_back(plain_member(5 + i % 11, i));
    std::string archive = make_afs(members, {round_up(8 + 8 * 1200, 2048), 16, false, false});
    put_tree(p("orig"), {{"many.afs", archive}});
    ok({"-q", "apri", "orig", "lav"});
    auto e = entries(p("lav/many.afs"));
    ASSERT_EQ(e.size(), members.size());
    size_t out_of_order = 0;
    for (size_t k = 0; k < e.size(); k++) out_of_order += atoi(e[k].c_str()) != (int)k + 1;
    EXPECT_EQ(out_of_order, 0u) << "e.g. " << e[100] << " sorts at place 101";
    for (size_t k = 0; k < e.size(); k++) {
        if (vt::read_file(p("lav/many.afs/" + e[k])) != members[(size_t)atoi(e[k].c_str()) - 1]) ADD_FAILURE() << e[k];
    }
    ok({"-q", "ricostruisci", "lav", "dest"});
    EXPECT_TRUE(vt::read_file(p("dest/many.afs")) == archive);
}

// A link in the game folder that leads back up the tree is not walked
// round and round.
TEST_F(OfficinaAcceptance, LinkBackUpTheTreeIsNotWalkedForever) {
    put_tree(p("orig"), {{"sub/a.bin", "a"}});
    fs::create_directory_symlink("..", p("orig/sub/loop"));
    vt::RunResult r = run({"-q", "apri", "orig", "lav"});
    EXPECT_TRUE(r.status == 0 || r.status == 2) << r.out;
    EXPECT_LT(read_tree(p("lav")).size(), 50u);
    EXPECT_EQ(vt::read_file(p("orig/sub/a.bin")), "a");
}

// On a terminal the progress is one line rewritten in place (a carriage
// return that does not end a line), then the summary.
TEST_F(OfficinaAcceptance, ProgressOnATerminal) {
    put_tree(p("orig"), {{"x.afs", make_afs(mixed_members(15), {2048, 2048, false, false})}, {"ev.dat", make_script("a", "b", "c", "d")}});
    // The program where the other cases find it: this build's bin/ unless
    // the environment names another.
    auto env = [](const char* name) { const char* v = getenv(name); return std::string(v ? v : ""); };
    std::string bin = env("VEST_BIN_DIR");
    if (bin.empty()) bin = (fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin").string();
    std::string program = env("VEST_RUN_PREFIX") + " '" + bin + "/Officina" + env("VEST_EXE_SUFFIX") + "'";
    // A pseudo-terminal from the system's own "script" program.
    std::string command = "cd '" + dir.dir() + "' && script -qfec \"" + program + " apri orig lav\" /dev/null 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    EXPECT_EQ(pclose(pipe), 0) << out;
    bool in_place = false;
    for (size_t k = out.find('\r'); k != std::string::npos && k + 1 < out.size(); k = out.find('\r', k + 1))
        in_place = in_place || out[k + 1] != '\n';
    EXPECT_TRUE(in_place) << vt::hex(out.substr(0, 200));
    EXPECT_TRUE(fs::exists(p("lav/officina.json")));
}

// A texture whose PVRT length also counts the chunk's 8-byte head opens
// with a warning and keeps that length, edited or not.
TEST_F(OfficinaAcceptance, TextureLengthCountingItsHead) {
    std::string tex = texture(0x01, 0x01, 8, 2, 61);
    vt::put_le32(tex, 20, 8 + 128 + 8);
    put_tree(p("orig"), {{"t.pvr", tex}});
    vt::RunResult r = run({"apri", "orig", "lav"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "avviso: t.pvr: la lunghezza PVRT (144 byte) conta anche gli 8 byte")) << r.out;
    ASSERT_TRUE(fs::exists(p("lav/t.pvr.png"))) << names_of(read_tree(p("lav")));
    ok({"-q", "ricostruisci", "lav", "dest"});
    EXPECT_EQ(vt::hex(vt::read_file(p("dest/t.pvr"))), vt::hex(tex));
    Picture im = decode_png(vt::read_file(p("lav/t.pvr.png")));
    set_pixel(im, 3, 5, 0xFF0000FF);
    vt::write_file(p("lav/t.pvr.png"), encode_png(im, 4));
    ok({"-q", "ricostruisci", "lav", "dest2"});
    std::string want = tex;
    vt::put_le16(want, 32 + 2 * twiddle(3, 5), 0xF800);
    EXPECT_EQ(vt::hex(vt::read_file(p("dest2/t.pvr"))), vt::hex(want));
}

// A team rebuilds into the same folder again and again: each run puts the
// latest texts in, and a file of the team's own there is left alone.
TEST_F(OfficinaAcceptance, RebuildingAgainIntoTheSameFolder) {
    put_tree(p("orig"), {{"ev.dat", make_script("Ciao", "b", "c", "d")}, {"x.afs", make_afs(mixed_members(16), {2048, 2048, true, false})}});
    ok({"-q", "apri", "orig", "lav"});
    edit_text(p("lav/ev.dat.txt"), "Ciao", "Prima", false);
    ok({"-q", "ricostruisci", "lav", "dest"});
    // A file no rebuild wrote is the user's: the folder is refused, as it was.
    vt::write_file(p("dest/note.txt"), "ours");
    edit_text(p("lav/ev.dat.txt"), "Prima", "Seconda", false);
    vt::RunResult r = run({"-q", "ricostruisci", "lav", "dest"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.out, "dest/note.txt")) << r.out;
    EXPECT_EQ(vt::read_file(p("dest/note.txt")), "ours");
    EXPECT_TRUE(contains(dump(vt::read_file(p("dest/ev.dat"))), "<text>Prima\r\n"));
    fs::remove(p("dest/note.txt"));
    ok({"-q", "ricostruisci", "lav", "dest"});
    EXPECT_TRUE(contains(dump(vt::read_file(p("dest/ev.dat"))), "<text>Seconda\r\n"));
    EXPECT_TRUE(vt::read_file(p("dest/x.afs")) == vt::read_file(p("orig/x.afs")));
}

}  // namespace
