// Officina end to end: generated game trees opened, edited and rebuilt.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cli_fixture.h"
#include "cp1252.h"
#include "l62c_bytes.h"
#include "script_bytes.h"
#include "tree_maker.h"
#include "vest/bytes.h"

namespace fs = std::filesystem;
using ot::Bytes;

namespace {

class OfficinaCli : public vt::CliFixture {
protected:
    OfficinaCli() : vt::CliFixture("Officina") {}
    std::string p(const std::string& rel) { return dir.path(rel); }
    // Every regular file below root, relative, with its bytes.
    std::vector<std::pair<std::string, Bytes>> tree(const std::string& root) {
        std::vector<std::pair<std::string, Bytes>> out;
        for (auto& e : fs::recursive_directory_iterator(p(root)))
            if (e.is_regular_file())
                out.push_back({e.path().lexically_relative(p(root)).generic_string(), ot::read_file(e.path().string())});
        std::sort(out.begin(), out.end());
        return out;
    }
    void expect_same_tree(const std::string& a, const std::string& b, const std::string& what) {
        auto ta = tree(a), tb = tree(b);
        ASSERT_EQ(ta.size(), tb.size()) << what;
        for (size_t i = 0; i < ta.size(); i++) {
            EXPECT_EQ(ta[i].first, tb[i].first) << what;
            EXPECT_TRUE(ta[i].second == tb[i].second) << what << ": " << ta[i].first << " differs";
        }
    }
    std::string text(const std::string& rel) { return vt::read_file(p(rel)); }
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

// With no edit at all the rebuilt tree is the original byte for byte, for
// archives laid out the way other games lay them out too.
TEST_F(OfficinaCli, NoEditGivesTheOriginalBackForEveryLayout) {
    struct Case {
        const char* what;
        size_t count;
        ot::AfsSpec spec;
        bool names;
    };
    const Case cases[] = {
        {"as Arcolet writes", 5, {2048, 2048, ot::AfsSpec::kNoNames}, false},
        {"name table after the table", 12, {2048, 2048, ot::AfsSpec::kAfterTable}, true},
        {"512 KiB header, 600 members, names at its end", 600, {512 * 1024, 2048, ot::AfsSpec::kHeaderEnd}, true},
        {"tightly packed", 40, {8 + 8 * 40 + 8, 1, ot::AfsSpec::kAfterTable}, true},
        {"no members", 0, {2048, 2048, ot::AfsSpec::kNoNames}, false},
    };
    for (const Case& c : cases) {
        start_over();
        auto m = members(c.count, 3000, (uint32_t)c.count);
        if (c.count > 3) m[2].clear();  // an empty member among the others
        ot::write_file(p("orig/data/a.afs"), ot::make_afs(m, c.spec, c.names ? names_for(c.count) : std::vector<std::string>{}));
        ot::write_file(p("orig/readme.bin"), ot::random_bytes(100, 1));
        vt::RunResult r = run({"apri", "orig", "work", "-q"});
        ASSERT_EQ(r.status, 0) << c.what << "\n" << r.out;
        r = run({"ricostruisci", "work", "dest", "-q"});
        ASSERT_EQ(r.status, 0) << c.what << "\n" << r.out;
        expect_same_tree("orig", "dest", c.what);
        if (c.names && c.count > 0) {
            EXPECT_TRUE(exists("work/data/a.afs/file0.bin")) << c.what;
        }
        if (!c.names && c.count > 0) {
            EXPECT_TRUE(exists("work/data/a.afs/001.unkn")) << c.what;
        }
    }
}

// Archives inside archives, compressed scripts, a bare script file and a
// damaged archive, on one and on many threads: the same work folder and the
// original again.
TEST_F(OfficinaCli, NestedTreeIsTheSameWhateverTheThreads) {
    Bytes script = ot::sample_script();
    Bytes inner = ot::make_afs({ot::compress(script), ot::random_bytes(5000, 2)}, {});
    Bytes outer = ot::make_afs({ot::random_bytes(3000, 3), inner, ot::compress(script)}, {2048, 2048, ot::AfsSpec::kAfterTable},
                               {"a.bin", "inner.afs", "ev.dat"});
    Bytes broken = ot::make_afs({ot::random_bytes(100, 4)}, {});
    write_le32(&broken[12], 999999);  // a member past the end of the file
    ot::write_file(p("orig/outer.afs"), outer);
    ot::write_file(p("orig/scripts/ev.dat"), script);
    ot::write_file(p("orig/broken.afs"), broken);
    vt::RunResult r1 = run({"apri", "orig", "work1", "-j", "1", "-q"});
    ASSERT_EQ(r1.status, 0) << r1.out;
    vt::RunResult r = run({"apri", "orig", "work8", "-j", "8"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("3 testi modificabili"), std::string::npos) << r.out;
    expect_same_tree("work1", "work8", "work folders");
    EXPECT_TRUE(exists("work1/outer.afs/inner.afs/001.l62c.txt"));
    EXPECT_TRUE(exists("work1/outer.afs/ev.dat.l62c.txt"));
    EXPECT_TRUE(exists("work1/scripts/ev.dat.txt"));
    EXPECT_FALSE(exists("work1/scripts/ev.dat"));
    EXPECT_TRUE(exists("work1/broken.afs"));
    r = run({"stato", "work1"});
    EXPECT_NE(r.out.find("broken.afs"), std::string::npos) << r.out;
    ASSERT_EQ(run({"ricostruisci", "work1", "dest1", "-j", "1", "-q"}).status, 0);
    ASSERT_EQ(run({"ricostruisci", "work8", "dest8", "-j", "8", "-q"}).status, 0);
    expect_same_tree("orig", "dest1", "one thread");
    expect_same_tree("orig", "dest8", "eight threads");
}

// An edited script goes into its L62C member, the archive keeps its header
// block, alignment and name table, every other member its bytes.
TEST_F(OfficinaCli, EditedScriptIsInsertedAndTheArchiveKeepsItsShape) {
    Bytes script = ot::sample_script();
    Bytes other = ot::random_bytes(4000, 9);
    Bytes afs = ot::make_afs({other, ot::compress(script), other}, {8192, 2048, ot::AfsSpec::kHeaderEnd},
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
    vt::RunResult r = run({"ricostruisci", "work", "dest"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("1 modificati"), std::string::npos) << r.out;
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
}

// A text that cannot go in stops its own file only.
TEST_F(OfficinaCli, BrokenTextStopsOnlyItsFile) {
    Bytes script = ot::sample_script();
    ot::write_file(p("orig/a/ev.dat"), script);
    ot::write_file(p("orig/b.afs"), ot::make_afs({ot::random_bytes(10, 5)}, {}));
    ASSERT_EQ(run({"apri", "orig", "work", "-q"}).status, 0);
    std::string t = text("work/a/ev.dat.txt");
    size_t end = t.rfind("</stanza>");
    ASSERT_NE(end, std::string::npos);
    vt::write_file(p("work/a/ev.dat.txt"), t.substr(0, end));
    vt::RunResult r = run({"ricostruisci", "work", "dest"});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("a/ev.dat.txt"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 non riusciti"), std::string::npos) << r.out;
    EXPECT_FALSE(exists("dest/a/ev.dat"));
    EXPECT_TRUE(ot::read_file(p("dest/b.afs")) == ot::read_file(p("orig/b.afs")));
}

TEST_F(OfficinaCli, RefusesWhatWouldHarmTheUsersFiles) {
    ot::write_file(p("orig/x.bin"), ot::random_bytes(10, 1));
    ot::write_file(p("full/keep.txt"), ot::random_bytes(10, 2));
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"apri", "orig", "full"}, 2, "non è vuota"},
        {{"apri", "orig", "orig/work"}, 2, "una dentro l'altra"},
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
        std::string out = r.out;
        // Off a terminal the console's "è" is the OEM byte.
        for (size_t i; (i = out.find('\x8A')) != std::string::npos;) out.replace(i, 1, "è");
        EXPECT_EQ(r.status, c.status) << c.args.size() << " " << r.out;
        EXPECT_NE(out.find(c.says), std::string::npos) << r.out;
    }
    EXPECT_TRUE(ot::read_file(p("full/keep.txt")) == ot::random_bytes(10, 2));
    ASSERT_EQ(run({"apri", "orig", "work", "-q"}).status, 0);
    EXPECT_EQ(run({"ricostruisci", "work", "orig", "-q"}).status, 2);
    EXPECT_EQ(run({"ricostruisci", "work", "work/d", "-q"}).status, 2);
}

}  // namespace
