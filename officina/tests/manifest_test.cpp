#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "files.h"
#include "split_check.h"
#include "unused.h"
#include "work_tree.h"

namespace fs = std::filesystem;

namespace {

const std::string kHash = "0123456789abcdef0123456789abcdef";

Node leaf(const std::string& folder, int i) {
    Node n;
    n.name = "m" + std::to_string(i) + ".bin";
    n.path = folder + "/" + n.name;
    n.size = 100 + (uint64_t)i;
    n.hash = kHash;
    return n;
}

// A game of many entries, most of them archives, with what a manifest can
// hold: names of no UTF-8, notes with quotes, brackets and backslashes,
// members with stored names and dates, editable forms.
WorkTree many_entries(int count, int members = 20) {
    WorkTree t;
    t.origin = "C:\\giochi\\v2 [copia]";
    t.max_width = 30;
    t.empty_folders = {"vuota", "a/{b}"};
    for (int i = 0; i < count; i++) {
        Node n = leaf("d" + std::to_string(i % 3), i);
        if (i == 5) n.path = n.name = "nome\xff\xfe.bin";
        if (i % 7 == 0) n.note = "nota \"citata\" [x] {y}, \\fine\\";
        if (i % 5 == 3) {
            n.form = FormKind::kScript;
            n.form_hash = kHash;
        }
        if (i % 3 == 0) {
            n.kind = NodeKind::kAfs;
            n.layout.header_size = 2048;
            n.layout.alignment = 2048;
            n.layout.has_names = true;
            n.layout.names_offset = 4096;
            n.layout.names_size = 48;
            n.names_pointer = 8 * (uint64_t)members;
            n.skeleton_hash = kHash;
            for (int k = 0; k < members; k++) {
                Node m = leaf(n.path, k);
                m.has_stored = true;
                m.stored_name = "M" + std::to_string(k) + ".BIN";
                m.date = {2001, 2, 3, 4, 5, (uint16_t)k};
                if (k % 4 == 1) {
                    m.form = FormKind::kTexture;
                    m.has_palette = true;
                    m.form_hash = m.palette_hash = kHash;
                }
                n.layout.offsets.push_back(2048 * (uint64_t)(k + 1));
                n.layout.sizes.push_back(m.size);
                n.members.push_back(m);
            }
        }
        t.files.push_back(n);
    }
    return t;
}

std::string text_of(const WorkTree& t) {
    std::string s;
    manifest_write(t, &s);
    return s;
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// The n-th entry's text (1 for the first) in a manifest written by
// manifest_write: its entries are the lines that open with two tabs and "{".
size_t entry_at(const std::string& s, int n) {
    size_t at = s.find("\"file\"");
    for (int k = 0; k < n; k++) at = s.find("\n\t\t{", at + 1);
    return at + 1;
}

// Read on one thread and on several, the entries cut apart or the key
// spelled with an escape so that the text is read whole: the same tree.
TEST(ManifestRead, EntriesOnThreadsReadAsTheWhole) {
    const std::string text = text_of(many_entries(60));
    const std::string whole = replaced(text, "\"file\"", "\"fil\\u0065\"");
    ASSERT_NE(whole, text);
    for (const std::string& s : {text, whole}) {
        for (unsigned threads : {1u, 2u, 7u, 0u}) {
            WorkTree t;
            ASSERT_EQ(manifest_read(s, &t, threads), "") << threads;
            EXPECT_EQ(text_of(t), text) << threads;
        }
    }
}

// Broken manifests, the broken entries late in the array: the message does
// not depend on the threads, a text that is no JSON is refused with the
// parser's message for the whole text, and of several broken entries the
// first is named.
TEST(ManifestRead, BrokenEntriesNamedAlikeOnAnyThreads) {
    const std::string text = text_of(many_entries(40));
    auto in_entry = [&](int n, const std::string& from, const std::string& to) {
        std::string s = text;
        const size_t at = s.find(from, entry_at(s, n));
        s.replace(at, from.size(), to);
        return s;
    };
    auto json_message = [](const std::string& s) {
        try {
            if (json::parse(s).is_discarded()) return std::string("discarded");
        } catch (const std::exception& e) {
            return std::string("manifesto illeggibile: ") + e.what();
        }
        return std::string("accepted");
    };
    const std::string no_quote = in_entry(37, "\"hash\"", "\"hash");
    const std::string two_broken = in_entry(38, "\"genere\": \"file\"", "\"genere\": \"zip\"");
    struct Case {
        const char* what;
        std::string text, message;
    } cases[] = {
        {"a quote missing", no_quote, json_message(no_quote)},
        {"a comma too many", in_entry(39, "}", "},"), json_message(in_entry(39, "}", "},"))},
        {"a key missing", in_entry(38, "\"hash\"", "\"has\""),
         "manifesto illeggibile: voce 38 (d1/m37.bin): [json.exception.out_of_range.403] key 'hash' not found"},
        {"a kind unknown", two_broken, "manifesto illeggibile: d1/m37.bin: genere sconosciuto \"zip\""},
        {"two entries broken",
         replaced(two_broken, "\"dimensione\": 138", "\"dimensione\": -1"),
         "manifesto illeggibile: d1/m37.bin: genere sconosciuto \"zip\""},
        {"a broken entry and no JSON after it", replaced(two_broken, "\"cartelle_vuote\"", "\"cartelle_vuote"),
         json_message(replaced(two_broken, "\"cartelle_vuote\"", "\"cartelle_vuote"))},
        {"a broken entry in a newer version", replaced(two_broken, "\"officina\": 1", "\"officina\": 2"),
         "versione del formato non supportata"},
        {"no list of files", replaced(text.substr(0, entry_at(text, 1) - 1), "\"file\": [", "\"file\": null") + "\n}",
         "manifesto illeggibile: \"file\" non è un elenco"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.text, text) << c.what;
        EXPECT_NE(c.message, "accepted") << c.what;
        for (unsigned threads : {1u, 3u, 8u}) {
            WorkTree t;
            EXPECT_EQ(manifest_read(c.text, &t, threads), c.message) << c.what << ", " << threads << " threads";
        }
    }
}

// Archives of many members are read with their members in runs on the
// threads: whatever breaks in an entry or its members (and in which
// order), the message is the one reading it whole gives.
TEST(ManifestRead, BrokenMembersNamedAlikeOnAnyThreads) {
    const std::string text = text_of(many_entries(7, 150));
    // The archive of entry 7 (d0/m6.bin): its member k's text begins at
    // its "nome" line.
    auto member = [&](int k) { return text.find("\"nome\": \"m" + std::to_string(k) + ".bin\"", entry_at(text, 7)); };
    auto in_member = [&](std::string s, int k, const std::string& from, const std::string& to) {
        const size_t at = s.find(from, member(k));
        s.replace(at, from.size(), to);
        return s;
    };
    auto in_entry = [&](std::string s, const std::string& from, const std::string& to) {
        const size_t at = s.find(from, entry_at(text, 7));
        s.replace(at, from.size(), to);
        return s;
    };
    const std::string member_90 = in_member(text, 90, "\"hash\"", "\"has\"");
    const std::string two_members = in_member(member_90, 140, "\"genere\": \"file\"", "\"genere\": \"zip\"");
    const std::string count_off = in_entry(text, "\"voci\": 150", "\"voci\": 149");
    const char* const kMember90 = "manifesto illeggibile: voce 7 (d0/m6.bin): [json.exception.out_of_range.403] key 'hash' not found";
    struct Case {
        const char* what;
        std::string text;
        const char* message;  // null: as one json::parse of the text says
    } cases[] = {
        {"a member's key missing", member_90, kMember90},
        {"two members broken", two_members, kMember90},
        {"a member broken and the count off", in_entry(member_90, "\"voci\": 150", "\"voci\": 149"), kMember90},
        {"the count off", count_off, "manifesto illeggibile: voce 7 (d0/m6.bin): membri e voci non corrispondono"},
        {"the count off and the note no text", in_entry(count_off, "\"hash_scheletro\"", "\"nota\": 5, \"hash_scheletro\""),
         "manifesto illeggibile: voce 7 (d0/m6.bin): membri e voci non corrispondono"},
        {"the entry's kind unknown and a member broken", in_entry(member_90, "\"genere\": \"afs\"", "\"genere\": \"zip\""),
         "manifesto illeggibile: d0/m6.bin: genere sconosciuto \"zip\""},
        {"a member that is no object", in_member(text, 100, "{", "[1], {"), nullptr},
        {"a member's quote missing", in_member(text, 120, "\"hash\"", "\"hash"), nullptr},
        {"an archive made a plain file, its members broken", in_entry(two_members, "\"genere\": \"afs\"", "\"genere\": \"file\""), ""},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.text, text) << c.what;
        WorkTree whole;
        const std::string want = c.message != nullptr ? c.message : manifest_read(c.text, &whole, 1);
        if (c.message == nullptr) {
            EXPECT_NE(want.find("manifesto illeggibile: "), std::string::npos) << c.what << ": " << want;
        }
        for (unsigned threads : {1u, 3u, 8u}) {
            WorkTree t;
            EXPECT_EQ(manifest_read(c.text, &t, threads), want) << c.what << ", " << threads << " threads";
        }
    }
}

// Every field of two trees' nodes, those a manifest leaves out too.
bool same_nodes(const Node& a, const Node& b) {
    auto fields = [](const Node& n) {
        const Layout& l = n.layout;
        return std::tie(n.name, n.path, n.kind, n.type, n.size, n.hash, l.file_size, l.header_size, l.alignment, l.offsets,
                        l.sizes, l.has_names, l.names_offset, l.names_size, n.names_pointer, n.has_stored, n.stored_name,
                        n.date, n.form, n.compressed, n.has_palette, n.form_hash, n.skeleton_hash, n.palette_hash, n.note);
    };
    if (fields(a) != fields(b) || a.members.size() != b.members.size()) return false;
    for (size_t i = 0; i < a.members.size(); i++)
        if (!same_nodes(a.members[i], b.members[i])) return false;
    return true;
}

bool same_trees(const WorkTree& a, const WorkTree& b) {
    if (text_of(a) != text_of(b) || a.files.size() != b.files.size()) return false;
    for (size_t i = 0; i < a.files.size(); i++)
        if (!same_nodes(a.files[i], b.files[i])) return false;
    return true;
}

// The manifest read on one thread and on several: the same message and,
// where it reads, the same tree.  @return the message.
std::string read_alike(const std::string& text, const char* what) {
    WorkTree whole;
    const std::string want = manifest_read(text, &whole, 1);
    for (unsigned threads : {2u, 8u}) {
        WorkTree t;
        EXPECT_EQ(manifest_read(text, &t, threads), want) << what << ", " << threads << " threads";
        if (want.empty()) {
            EXPECT_TRUE(same_trees(t, whole)) << what << ", " << threads << " threads";
        }
    }
    return want;
}

// The members of a large archive are read straight from the parser's
// events when they have the plain shape, and as documents otherwise: on
// any threads the tree, or the message, is the one reading the manifest
// whole gives, whatever a member holds beside that shape.
TEST(ManifestRead, MembersOfAnyShapeReadAsTheWhole) {
    const std::string text = text_of(many_entries(7, 150));
    // Member k of the archive of entry 7; member 41 has a texture form.
    auto in_member = [&](int k, const std::string& from, const std::string& to) {
        std::string s = text;
        const size_t at = s.find(from, text.find("\"nome\": \"m" + std::to_string(k) + ".bin\"", entry_at(text, 7)));
        s.replace(at, from.size(), to);
        return s;
    };
    auto after_member = [&](int k, const std::string& what) {
        std::string s = text;
        const size_t next = s.find("\"nome\": \"m" + std::to_string(k + 1) + ".bin\"", entry_at(text, 7));
        s.insert(s.rfind(',', next), what);
        return s;
    };
    struct Case {
        const char* what;
        std::string text;
        const char* failure;  // in the message, or null when the manifest reads
    } cases[] = {
        {"a key of no plain member", in_member(40, "\"tipo\"", "\"extra\": [1, {\"a\": null}], \"tipo\""), nullptr},
        {"a key twice", in_member(40, "\"tipo\"", "\"tipo\": \"x\", \"tipo\""), nullptr},
        {"a key spelled with an escape", in_member(40, "\"percorso\"", "\"percors\\u006f\""), nullptr},
        {"a value with escapes", in_member(40, "\"tipo\": \"\"", "\"tipo\": \"a\\\"b\\\\c\\u00e8\""), nullptr},
        {"a name kept as bytes", in_member(40, "\"nome\": \"m40.bin\"", "\"nome\": {\"byte\": \"6d34302e62696e\"}"), nullptr},
        {"a date without a stored name", in_member(40, "\"nome_archivio\": \"M40.BIN\",", ""), nullptr},
        {"a form without its palette's flag", in_member(41, "\"tavolozza\": true,", ""), nullptr},
        {"a form with a key of its own", in_member(41, "\"compresso\"", "\"nuovo\": 1, \"compresso\""), nullptr},
        {"a size with a fraction", in_member(40, "\"dimensione\": 140", "\"dimensione\": 140.0"), "numero non valido"},
        {"an offset below zero", in_member(40, "\"offset\": ", "\"offset\": -"), "numero non valido"},
        {"a date that is a number", in_member(40, "\"data\": \"", "\"data\": 5, \"x\": \""), "type_error"},
        {"a flag that is a number", in_member(41, "\"compresso\": false", "\"compresso\": 0"), "type_error"},
        {"a palette's hash that is null", in_member(41, "\"hash_tavolozza\": \"", "\"hash_tavolozza\": null, \"x\": \""), "type_error"},
        {"a form that is null", in_member(40, "\"data\"", "\"forma\": null, \"data\""), "type_error"},
        {"a form of no known kind", in_member(41, "\"genere\": \"texture\"", "\"genere\": \"video\""), "forma sconosciuta"},
        {"a member that is an archive", in_member(40, "\"genere\": \"file\"", "\"genere\": \"afs\""), "disposizione"},
        {"a required key missing", in_member(40, "\"hash\"", "\"has\""), "key 'hash' not found"},
        {"half a surrogate pair", in_member(40, "\"tipo\": \"\"", "\"tipo\": \"\\udc00\""), "surrogate"},
        {"a NUL after the member", after_member(40, std::string(1, '\0')), "syntax error"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.text, text) << c.what;
        const std::string want = read_alike(c.text, c.what);
        if (c.failure == nullptr) {
            EXPECT_EQ(want, "") << c.what;
        } else {
            EXPECT_NE(want.find(c.failure), std::string::npos) << c.what << ": " << want;
        }
    }
}

// Entries are first looked for on the lines where the workbench writes
// them; where a text is laid out otherwise, or a line only looks like an
// entry's, the tree (or the message) is still the one of reading it whole.
TEST(ManifestRead, EntriesLaidOutAnyWayReadAsTheWhole) {
    const std::string text = text_of(many_entries(30, 80));
    auto nth = [&](const std::string& s, const std::string& what, int n) {
        size_t at = 0;
        for (int k = 0; k < n; k++) at = s.find(what, at + 1);
        return at;
    };
    std::string joined = text;
    joined.replace(nth(joined, "\n\t\t{", 3), 4, " {");
    std::string inner = text;
    inner.replace(inner.find("\"disposizione\": {"), 17, "\"disposizione\":\n\t\t{");
    const std::string nested = replaced(text, "\"file\": [", "\"altro\": {\"file\": [\n\t\t{\"a\": 1}]},\n\t\"file\": [");
    const std::string after = replaced(text, "\"cartelle_vuote\"", "\"z\": [\n\t\t{\"q\": 1}],\n\t\"cartelle_vuote\"");
    const std::string moved = replaced(replaced(text, "\"file\": [", "\"altro\": {\"file\": ["), "\n\t],\n\t\"cartelle_vuote\"",
                                       "\n\t]},\n\t\"file\": [],\n\t\"cartelle_vuote\"");
    struct Case {
        const char* what;
        std::string text;
        bool reads;
    } cases[] = {
        {"on one line", json::parse(text).dump(), true},
        {"indented with spaces", json::parse(text).dump(3), true},
        {"two entries on one line", joined, true},
        {"an object inside an entry on a line of its own", inner, true},
        {"the key in an object before", nested, true},
        {"a line like an entry's after the list", after, true},
        {"every entry under the key in an object before, the list empty", moved, true},
        {"a line like an entry's after the list, the last entry broken", replaced(after, "\"hash\": \"" + kHash + "\"\n\t\t}\n\t]", "\"hash\": 5\n\t\t}\n\t]"), false},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.text, text) << c.what;
        const std::string want = read_alike(c.text, c.what);
        EXPECT_EQ(want.empty(), c.reads) << c.what << ": " << want;
    }
}

// The parse in parts gives json::parse's value or refusal on texts whose
// shape could mislead a scan: strings holding brackets, quotes and
// backslashes, keys of the same meaning, a byte order mark, elements that
// are not objects, text past the end.
TEST(ManifestRead, PartsParseAsTheWhole) {
    const std::string bom = "\xef\xbb\xbf";
    const char nul[] = "{\"file\":[{\"a\":\"\0\"}]}";
    const std::vector<std::string> texts = {
        R"({"file":[]})",
        R"( {"file" : [ ] } )",
        R"({"a":"[{\"file\":[1]}","file":[{"x":"]\\"},{"y":"\\\"]"}],"b":[{"file":2}]})",
        R"({"file":[{"a":1}],"file":[{"b":2}]})",
        R"({"file":[{"a":1}],"fil\u0065":[]})",
        R"({"x":{"file":[{"a":1}]},"file":[{"b":[[{}]]}]})",
        bom + R"({"file":[{"a":1},{"b":2}]})",
        R"({"file":[)" + bom + R"({"a":1}]})",
        R"({"file":[{"a":1},)" + bom + R"({"b":2}]})",
        R"({"file":[1,{"a":1}]})",
        R"({"file":[{"a":1}]}{"file":[]})",
        R"({"file":[{"a":1},]})",
        R"({"file":[{"a":1} {"b":2}]})",
        R"({"file":[{"a":1}}]})",
        R"({"file":[{"a":1}]]})",
        R"({"file":[{"a":"1}]})",
        R"({"file":[{"a":1}],})",
        R"({"file":[{"a":1})",
        R"({"file":[{"a":1}]} x)",
        R"({"file":{"a":[{"b":1}]}})",
        R"([{"file":[{"a":1}]}])",
        R"({"file":[{"a":"\u00e8\ud83d\ude00"},{"b":"\x"}]})",
        std::string(nul, sizeof nul - 1),
    };
    for (const std::string& s : texts)
        EXPECT_EQ(split_differs(s), "") << s;
}

// The files a work folder holds beside the tree's, sorted, however deep
// and however many folders: the manifest, the hidden folder and the
// glossary are the workbench's own only at the top; a link to a folder is
// not entered.
TEST(UnusedFiles, NamedSortedAtAnyDepth) {
    vt::ScratchDir dir;
    WorkTree t;
    std::vector<std::string> want;
    auto put = [&](const std::string& rel) {
        fs::create_directories(fs::path(dir.path(rel)).parent_path());
        vt::write_file(dir.path(rel), "x");
    };
    for (int f = 0; f < 24; f++) {
        const std::string folder = "c" + std::to_string(f) + "/sub" + std::to_string(f % 2);
        for (int k = 0; k < 5; k++) {
            Node n = leaf(folder, k);
            if (k == 2) n.form = FormKind::kScript;
            put(n.path + (k == 2 ? ".txt" : ""));
            t.files.push_back(n);
        }
        if (f % 5 == 0) {
            put(folder + "/copia di m1.bin");
            want.push_back(folder + "/copia di m1.bin");
            put(folder + "/m2.bin");  // the form is the text
            want.push_back(folder + "/m2.bin");
        }
    }
    for (const char* own : {"officina.json", ".officina/originali/c0/sub0/m0.bin", "glossario.csv"}) put(own);
    for (const std::string rel : {"c3/officina.json", "c3/.officina/x", "nota.txt"}) {
        put(rel);
        want.push_back(rel);
    }
    put("fuori/f.bin");
    want.push_back("fuori/f.bin");
    std::error_code ec;  // a system without folder links checks the rest
    fs::create_directory_symlink(dir.path("fuori"), dir.path("c1/link"), ec);
    fs::create_directories(dir.path("vuota/piu/giu"));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(unused_files(dir.dir(), t), std::vector<std::string>(want.begin(), want.end()));
}

}  // namespace
