// An archive rebuilt over its own earlier rebuild: written in place when
// an edit leaves the other members where they were, anew when it moves
// them, never through another name of the file, and put back as it was
// when writing over fails.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "cli_fixture.h"
#include "hash.h"
#include "in_place.h"
#include "tree_maker.h"

namespace fs = std::filesystem;
using ot::Bytes;

namespace {

const char* const kArchive = "disc/a.afs";
const char* const kScript = "work/disc/a.afs/m0.dat.l62c.txt";

class InPlaceCli : public vt::CliFixture {
protected:
    InPlaceCli() : vt::CliFixture("Officina") {}
    std::string p(const std::string& rel) const { return dir.path(rel); }

    // A game of one archive: a script, then other members (forty of about
    // 20 kB, or as many of other sizes); opened, and rebuilt once into dest.
    void open_and_rebuild(uint32_t others = 40, size_t size = 20000) {
        std::vector<Bytes> members{ot::compress(ot::sample_script())};
        std::vector<std::string> names{"m0.dat"};
        for (uint32_t i = 1; i <= others; i++) {
            members.push_back(ot::random_bytes(size + i * 97 % 1000, i));
            members.back()[0] = 'x';
            names.push_back("m" + std::to_string(i) + ".bin");
        }
        ot::AfsShape shape;
        shape.header = (8 + 8 * (others + 2) + 2047) / 2048 * 2048;  // the member table fits
        shape.names = ot::AfsShape::kAfterTable;
        fs::create_directories(p("g/disc"));
        ot::write_file(p("g/") + kArchive, ot::make_afs(members, shape, names));
        ASSERT_EQ(run({"apri", "g", "work", "-q"}).status, 0);
        ASSERT_EQ(run({"ricostruisci", "work", "dest", "-q"}).status, 0);
    }
    // Words put after the script's first <text>.
    void edit(const std::string& words) {
        std::string t = get(kScript);
        size_t at = t.find("<text>");
        ASSERT_NE(at, std::string::npos);
        t.insert(at + 6, words);
        put(kScript, t);
    }
    // Rebuilt into dest and, for comparison, into a new folder.
    void rebuild_both() {
        vt::RunResult r = run({"ricostruisci", "work", "dest"});
        ASSERT_EQ(r.status, 0) << r.out;
        fs::remove_all(p("fresh"));
        ASSERT_EQ(run({"ricostruisci", "work", "fresh", "-q"}).status, 0);
        EXPECT_TRUE(get(std::string("dest/") + kArchive) == get(std::string("fresh/") + kArchive));
    }
    unsigned long long inode(const std::string& rel) const {
        struct stat st;
        return stat(p(rel).c_str(), &st) == 0 ? (unsigned long long)st.st_ino : 0;
    }
    static bool under_wine() {
        const char* prefix = getenv("VEST_RUN_PREFIX");
        return prefix != nullptr && *prefix != '\0';
    }
};

// A short edit fits the script's room: the file is the one written before,
// with the bytes a new rebuild has; an edit that moves the later members
// makes a new file, with the same bytes as a new rebuild too.  Alike for an
// archive of small members, mostly the fill between them, in place as well.
TEST_F(InPlaceCli, AnEditThatFitsIsWrittenOverAndOneThatMovesMembersAnew) {
    struct Shape {
        uint32_t others;
        size_t size;
    };
    for (const Shape& shape : {Shape{40, 20000}, Shape{300, 100}}) {
        SCOPED_TRACE(std::to_string(shape.others) + " members of about " + std::to_string(shape.size) + " bytes");
        start_over();
        open_and_rebuild(shape.others, shape.size);
        const std::string archive = std::string("dest/") + kArchive;
        const unsigned long long before = inode(archive);
        edit("Una riga tradotta. ");
        rebuild_both();
        // The system gives no file numbers under Wine: the bytes tell there.
        if (!under_wine()) {
            EXPECT_EQ(inode(archive), before);
        }
        std::string noise;
        for (uint32_t i = 0; i < 400; i++) noise += "Parola" + std::to_string(i * 7919 % 1000) + " ";
        edit(noise);
        rebuild_both();
        if (!under_wine()) {
            EXPECT_NE(inode(archive), before);
        }
        // And back in place after that, from the new file's record.
        const unsigned long long moved = inode(archive);
        edit("Ancora. ");
        rebuild_both();
        if (!under_wine()) {
            EXPECT_EQ(inode(archive), moved);
        }
    }
}

// A rebuilt file with a second name (a snapshot made with hard links) is
// written anew: the other name keeps what it had.
TEST_F(InPlaceCli, AFileWithAnotherNameIsWrittenAnew) {
    if (under_wine()) GTEST_SKIP() << "hard links are made by the Linux run";
    open_and_rebuild();
    const std::string archive = std::string("dest/") + kArchive;
    fs::create_hard_link(p(archive), p("snapshot.afs"));
    const std::string was = get("snapshot.afs");
    edit("Una riga tradotta. ");
    rebuild_both();
    EXPECT_TRUE(get("snapshot.afs") == was);
    EXPECT_FALSE(get(archive) == was);
}

// When a file cannot be written over or does not come out as planned,
// every file already written over gets its bytes back.
TEST(InPlaceApply, AFailurePutsBackWhatWasWrittenOver) {
    vt::ScratchDir dir;
    const std::string first = dir.path("first.bin"), second = dir.path("second.bin");
    const std::string bytes(4096, 'a');
    struct Case {
        const char* what;
        std::string second_bytes;  // "" for no second file
        uint64_t second_at;
        bool second_edited;
        const char* says;
    };
    const Case cases[] = {
        {"the second file is missing", "", 0, true, "Impossibile scrivere il file "},
        {"a patch past the second file's end", bytes, 8192, true, "Impossibile scrivere il file "},
        {"an unedited file that differs from its original", bytes, 0, false,
         ": il file ricostruito senza modifiche differisce dall'originale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vt::write_file(first, bytes);
        fs::remove(second);
        if (!c.second_bytes.empty()) vt::write_file(second, c.second_bytes);
        Node nodes[2];
        nodes[1].hash = hash_bytes(bytes.data(), bytes.size());
        Prep preps[2];
        preps[0].blocks = KeyList(1, kHashDigits);
        preps[1].blocks = KeyList(1, kHashDigits);
        std::vector<InPlace> all(2);
        for (int i = 0; i < 2; i++) {
            all[i].path = i == 0 ? first : second;
            all[i].node = &nodes[i];
            all[i].prep = &preps[i];
            all[i].edited = i == 0 || c.second_edited;
        }
        all[0].patches = {{10, std::vector<unsigned char>(100, 'b')}, {3000, std::vector<unsigned char>(5, 'c')}};
        all[1].patches = {{c.second_at, std::vector<unsigned char>(8, 'd')}};
        bool restored = false;
        std::string err = in_place_apply(&all, &restored);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_NE(err.find(second), std::string::npos) << err;
        EXPECT_TRUE(restored);
        EXPECT_TRUE(vt::read_file(first) == bytes);
        if (!c.second_bytes.empty()) {
            EXPECT_TRUE(vt::read_file(second) == c.second_bytes);
        }
    }
}

KeyList keys(std::initializer_list<std::string> all) {
    KeyList out(0, kHashDigits);
    for (const std::string& k : all) out.push_back(k);
    return out;
}

// With nothing failing, every patch is in its file and the blocks written
// over are hashed again; an unedited file is hashed whole.
TEST(InPlaceApply, PatchesLandAndTheWholeFileIsHashed) {
    vt::ScratchDir dir;
    const std::string path = dir.path("f.bin");
    const uint64_t kBlock = BlockHash::kBlock;
    std::string was(kBlock * 2 + 100, 'a');
    vt::write_file(path, was);
    const std::string old_block = hash_bytes(was.data(), kBlock);
    for (bool edited : {true, false}) {
        SCOPED_TRACE(edited ? "edited" : "unedited");
        std::string want = was;
        want.replace(kBlock * 2 + 98, 2, "zz");
        want[0] = 'x';
        Node node;
        node.hash = hash_bytes(want.data(), want.size());
        Prep prep;
        prep.blocks = keys({std::string(kHashDigits, '1'), old_block, std::string(kHashDigits, '3')});
        std::vector<InPlace> all(1);
        all[0].path = path;
        all[0].node = &node;
        all[0].prep = &prep;
        all[0].edited = edited;
        all[0].patches = {{0, {'x'}}, {kBlock * 2 + 98, {'z', 'z'}}};
        bool restored = false;
        EXPECT_EQ(in_place_apply(&all, &restored), "");
        EXPECT_TRUE(vt::read_file(path) == want);
        EXPECT_EQ(prep.blocks.joined(),
                  keys({hash_bytes(want.data(), kBlock), old_block, hash_bytes(want.data() + kBlock * 2, 100)}).joined());
        EXPECT_EQ(prep.written_hash, edited ? "" : node.hash);
        vt::write_file(path, was);
    }
}

}  // namespace
