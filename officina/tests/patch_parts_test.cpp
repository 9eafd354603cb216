// The pieces of a patch: the sums it shows, the names it accepts, its
// manifest and its zip, each read back and each refused when it lies.
#include <gtest/gtest.h>

#include <cstring>

#include "file_sum.h"
#include "files.h"
#include "names.h"
#include "patch_manifest.h"
#include "zip.h"

namespace {

// Hashes s in one add and returns the hex digest. With portable set, the Sha1 is built to use the
// plain rounds, so the same text can be hashed both ways and compared.
std::string sha1_of(const std::string& s, bool portable = false) {
    Sha1 h(portable);
    h.add(s.data(), s.size());
    return h.hex();
}

// Covers the lengths where SHA-1 padding changes shape. The padding needs one marker byte and
// eight length bytes, so 55 bytes still close in one block (55 + 1 + 8 = 64), while 56 spill into
// a second. 63, 64, 65, 127 and 128 straddle the block edges.
TEST(PatchSums, BothWaysOfSha1Agree) {
    // The processor's instructions (where there are any) and the plain rounds.
    std::string data;
    // Without the shifted term the bytes would repeat every 256, that is every four blocks. With
    // it, later blocks differ from earlier ones, so a block skipped or taken twice shows up.
    for (int i = 0; i < 5000; i++) data += (char)(i * 131 + (i >> 3));
    for (size_t n : {0, 1, 55, 56, 63, 64, 65, 127, 128, 1000, 5000})
        EXPECT_EQ(sha1_of(data.substr(0, n), true), sha1_of(data.substr(0, n))) << n;
    // Agreement alone would also hold if both ways were wrong alike; a known digest pins the plain
    // rounds to the standard.
    EXPECT_EQ(sha1_of("abc", true), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

// Ties both sums to published values, then checks that SumStream gives the same result however its
// input is cut.
TEST(PatchSums, KnownVectors) {
    EXPECT_EQ(crc32_hex(crc32_update(0, "123456789", 9)), "cbf43926");
    // The value 0 must still print as eight digits: the manifest reader refuses a CRC32 of one
    // digit, as the short_crc row below shows.
    EXPECT_EQ(crc32_hex(crc32_update(0, "", 0)), "00000000");
    EXPECT_EQ(sha1_of(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(sha1_of("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(sha1_of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    // A million bytes are exactly 15625 blocks of 64, so the padding falls in a block of its own
    // after a long run.
    EXPECT_EQ(sha1_of(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    // Pieces of every length give what the whole gives.
    std::string data;
    for (int i = 0; i < 3000; i++) data += (char)(i * 31 + 7);
    // Sizes of 63 and 65 drift across the block edges, so bytes must be carried from one add to
    // the next. The last piece is cut short by std::min: with 7, the final add gets 4 bytes, since
    // 3000 = 428 * 7 + 4.
    for (size_t piece : {1, 7, 63, 64, 65, 1000}) {
        SumStream s;
        for (size_t at = 0; at < data.size(); at += piece) s.add(data.data() + at, std::min(piece, data.size() - at));
        FileSum got = s.sum();
        EXPECT_EQ(got.sha1, sha1_of(data)) << piece;
        EXPECT_EQ(got.crc32, crc32_update(0, data.data(), data.size())) << piece;
        EXPECT_EQ(got.size, data.size());
    }
}

// The checks apply to each part of the path, not just its start: dir/nul.txt fails for its last
// part, a/../b for its middle one. Letters outside ASCII pass as whole UTF-8, whereas a lone \xC3,
// which opens a sequence and never ends it, does not.
TEST(PatchNames, OnlyPlainRelativePathsPass) {
    struct Row {
        const char* path;
        bool safe;
    } rows[] = {
        {"disc/arc0.afs", true}, {"a", true}, {"città/file.bin", true}, {"", false}, {"/etc/passwd", false},
        {"../x", false}, {"a/../b", false}, {"a/./b", false}, {"a//b", false}, {"a/", false}, {"a\\b", false},
        {"C:x", false}, {"con", false}, {"dir/nul.txt", false}, {"a.", false}, {"a\x01", false}, {"\xC3", false},
    };
    for (const Row& r : rows) EXPECT_EQ(portable_path(r.path), r.safe) << r.path;
    // A manifest keeps names a file system gave in bytes of no UTF-8.
    EXPECT_TRUE(safe_relative_path("a/\xC3"));
}

// The size and SHA-1 are those of "abc", and every field is well formed. A row that uses this
// default is therefore refused for its path or action, not for its sums.
const char kSum[] = R"({"dimensione": 3, "crc32": "352441c2", "sha1": "a9993e364706816aba3e25717850c26c9cd0d89d"})";

// Pastes the entries as they come, so a caller with two of them supplies the comma.
std::string manifest_with(const std::string& file) { return R"({"officina_patch": 1, "file": [)" + file + "]}"; }
// The path goes into the JSON unescaped and must arrive escaped: the backslash row passes a\\..\\b
// as JSON text, which the reader sees as a\..\b. One sum serves as source and result, which also
// suits "uguale", where the two are equal.
std::string entry(const std::string& path, const std::string& action = "delta", const std::string& sum = kSum) {
    return R"({"percorso": ")" + path + R"(", "azione": ")" + action + R"(", "origine": )" + sum + R"(, "risultato": )" +
           sum + "}";
}

// One entry for each of the three actions, plus empty folders, one of them beside a file in disc.
// The CRC32 values 5 and 0 need their leading zeros in the text to be read back.
TEST(PatchManifest, WrittenIsReadBack) {
    PatchEntry a{"disc/a.afs", PatchAction::kDelta, {10, 0x1234abcd, std::string(40, 'a')}, {12, 5, std::string(40, 'b')}};
    PatchEntry b{"new.bin", PatchAction::kWhole, {}, {0, 0, std::string(40, 'c')}};
    PatchEntry c{"same.bin", PatchAction::kSame, a.source, a.source};
    PatchManifest m{{a, b, c}, {"vuota", "disc/anche"}}, read;
    ASSERT_EQ(patch_manifest_read(patch_manifest_write(m), &read), "");
    const std::vector<PatchEntry>& back = read.files;
    EXPECT_EQ(read.empty_folders, m.empty_folders);
    // Stops the test here on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].path, "disc/a.afs");
    EXPECT_TRUE(back[0].source == a.source && back[0].result == a.result);
    EXPECT_EQ(back[1].action, PatchAction::kWhole);
    EXPECT_TRUE(back[1].result == b.result);
    EXPECT_EQ(back[2].action, PatchAction::kSame);
}

// Each row breaks one rule. Some clashes are between names derived from the entries: the delta of
// "a" is stored as a.xdelta, which a new file of that name would also claim. The size 4294967296
// is 2^32, the first that 32 bits cannot hold.
TEST(PatchManifest, LiesAreRefused) {
    struct Row {
        const char* name;
        // The message is a fragment looked for anywhere in the error, so a row need not spell out
        // the whole text.
        std::string text, message;
    } rows[] = {
        {"not_json", "{", "illeggibile"},
        {"other_version", R"({"officina_patch": 2, "file": []})", "versione sconosciuta"},
        {"up_and_out", manifest_with(entry("../game.exe")), "percorso non sicuro nel manifesto: ../game.exe"},
        {"absolute", manifest_with(entry("/tmp/x")), "percorso non sicuro"},
        {"backslash", manifest_with(entry("a\\\\..\\\\b")), "percorso non sicuro"},
        {"twice", manifest_with(entry("a") + "," + entry("a")), "percorso ripetuto"},
        {"file_and_folder", manifest_with(entry("a", "uguale") + "," + entry("a/b", "uguale")), "sia per un file sia"},
        {"delta_named_like_new_file", manifest_with(entry("a") + "," + entry("a.xdelta", "nuovo")), "nome ripetuto"},
        {"reserved_name", manifest_with(entry("LEGGIMI.txt", "nuovo")), "nome ripetuto"},
        {"unknown_action", manifest_with(entry("a", "cancella")), "azione sconosciuta"},
        {"size_past_4_GiB", manifest_with(entry("a", "delta", R"({"dimensione": 4294967296, "crc32": "00000000", "sha1": ")" + std::string(40, '0') + "\"}")), "dimensione non valida"},
        {"negative_size", manifest_with(entry("a", "delta", R"({"dimensione": -1, "crc32": "00000000", "sha1": ")" + std::string(40, '0') + "\"}")), "dimensione non valida"},
        {"short_crc", manifest_with(entry("a", "delta", R"({"dimensione": 1, "crc32": "0", "sha1": ")" + std::string(40, '0') + "\"}")), "CRC32 non valido"},
        {"upper_case_sha", manifest_with(entry("a", "delta", R"({"dimensione": 1, "crc32": "00000000", "sha1": ")" + std::string(40, 'A') + "\"}")), "SHA-1 non valido"},
        {"empty_folder_going_up", R"({"officina_patch": 1, "file": [], "cartelle_vuote": ["a/../.."]})", "percorso non sicuro"},
        {"empty_folder_holding_a_file", manifest_with(entry("a/b", "uguale")).substr(0, manifest_with(entry("a/b", "uguale")).size() - 1) + R"(, "cartelle_vuote": ["a"]})", "sia per un file sia"},
        {"empty_folder_that_is_a_file", manifest_with(entry("a", "uguale")).substr(0, manifest_with(entry("a", "uguale")).size() - 1) + R"(, "cartelle_vuote": ["a"]})", "percorso ripetuto"},
        {"missing_sum", R"({"officina_patch": 1, "file": [{"percorso": "a", "azione": "delta"}]})", "illeggibile"},
        // A version no integer can hold: refused, never converted.
        {"version_too_large", R"({"officina_patch": 2.2e161, "file": []})", "versione sconosciuta"},
        {"version_fraction", R"({"officina_patch": 1.5, "file": []})", "versione sconosciuta"},
    };
    for (const Row& r : rows) {
        PatchManifest m;
        std::string err = patch_manifest_read(r.text, &m);
        EXPECT_NE(err.find(r.message), std::string::npos) << r.name << ": " << err;
        // A refusal leaves the result empty, even when earlier entries were good: in the "twice"
        // row the first "a" is valid and must not remain.
        EXPECT_TRUE(m.files.empty() && m.empty_folders.empty()) << r.name;
    }
}

// Serves a zip from memory through the reader's callback, so damaged copies need no files. The
// object itself is the context pointer and must outlive the read.
struct MemZip {
    std::string bytes;
    static int read_at(void* ctx, uint64_t pos, void* buf, size_t n) {
        const std::string& b = static_cast<MemZip*>(ctx)->bytes;
        // Compares by subtraction because pos + n could wrap. With 10 bytes, pos 8 and n 3, the
        // test is 3 > 2 and the read fails; the first condition keeps the subtraction from going
        // below zero.
        if (pos > b.size() || n > b.size() - pos) return -1;
        memcpy(buf, b.data() + pos, n);
        return 0;
    }
    std::string read(std::vector<ZipMember>* m) { return zip_read_directory(ZipBytes{read_at, this, bytes.size()}, m); }
};

// Writes a zip of two members, reads it back, then damages one field at a time in a fresh copy of
// its bytes. The empty member checks that size 0 is accepted.
TEST(PatchZip, WrittenIsReadBackAndLiesAreRefused) {
    vt::ScratchDir dir;
    vt::write_file(dir.path("one"), "first member");
    vt::write_file(dir.path("two"), "");
    ASSERT_EQ(zip_write(dir.path("p.zip"), {{"a/one.xdelta", dir.path("one")}, {"two", dir.path("two")}}), "");
    MemZip z{vt::read_file(dir.path("p.zip"))};
    std::vector<ZipMember> m;
    ASSERT_EQ(z.read(&m), "");
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].name, "a/one.xdelta");
    // The offset points at the member's data, past its local header, and the bytes are stored as
    // they are, so a plain substr returns the content.
    EXPECT_EQ(z.bytes.substr(m[0].offset, m[0].size), "first member");
    EXPECT_EQ(m[0].crc32, crc32_update(0, "first member", 12));
    EXPECT_EQ(m[1].size, 0u);

    // The first central record follows the two members: 30 + 12 + 12 and
    // 30 + 3 + 0 bytes.
    const size_t central = 30 + 12 + 12 + 30 + 3;
    // Confirms that the computed position, 87, really is a central record. The rows write at
    // offsets from it, and on a wrong base they would damage some other field.
    ASSERT_EQ(vt::get_le32(z.bytes, central), 0x02014b50u);
    struct Row {
        const char* name;
        std::string bytes, message;
    } rows[] = {
        {"not_a_zip", "just some bytes that are long enough", "non è un file zip"},
        {"cut_short", z.bytes.substr(0, z.bytes.size() - 1), "non è un file zip"},
        {"compressed", [&] { std::string b = z.bytes; vt::put_le16(b, central + 10, 8); return b; }(), "membro compresso"},
        {"encrypted", [&] { std::string b = z.bytes; vt::put_le16(b, central + 8, 1); return b; }(), "cifrato"},
        {"sizes_differ", [&] { std::string b = z.bytes; vt::put_le32(b, central + 20, 11); return b; }(), "incoerenti"},
        {"member_past_the_directory", [&] { std::string b = z.bytes; vt::put_le32(b, central + 20, 5000); vt::put_le32(b, central + 24, 5000); return b; }(), "oltre i limiti"},
        {"local_header_elsewhere", [&] { std::string b = z.bytes; vt::put_le32(b, central + 42, 7); return b; }(), "intestazione del membro"},
        {"name_going_up", [&] { std::string b = z.bytes; b.replace(central + 46, 3, "../"); return b; }(), "nome non sicuro nel file zip: ../ne.xdelta"},
        {"directory_past_the_end", [&] { std::string b = z.bytes; vt::put_le32(b, b.size() - 6, 100000); return b; }(), "fuori posto"},
    };
    // The text that is no zip has 36 bytes, more than the 22 of an end record, so length alone
    // cannot be why it fails. In name_going_up, "../" covers the first three letters of
    // a/one.xdelta, hence ../ne.xdelta in the message.
    for (const Row& r : rows) {
        MemZip bad{r.bytes};
        std::string err = bad.read(&m);
        EXPECT_NE(err.find(r.message), std::string::npos) << r.name << ": " << err;
    }
}

}  // namespace
