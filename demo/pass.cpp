#include "pass.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "afs_view.h"
#include "check_list.h"
#include "cp1252.h"
#include "dump_edit.h"
#include "file_io.h"
#include "font.h"
#include "platform.h"
#include "run_program.h"
#include "sample.h"
#include "script_checks.h"
#include "script_view.h"
#include "text_file.h"
#include "texture.h"
#include "translations.h"

namespace demo {

namespace {

namespace fs = std::filesystem;

// Everything the pass makes, relative to the working folder.
const char* const kSampleDir = "sample";
const char* const kExtractedDir = "extracted";
const char* const kRebuiltDir = "rebuilt";
const char* const kCheckDir = "check";
const char* const kArchive = "sample.afs";
const char* const kTranslatedArchive = "sample_it.afs";
const char* const kOwnEntries[] = {kSampleDir, kExtractedDir, kRebuiltDir, kCheckDir, kArchive, kTranslatedArchive};

const char* const kPrograms[] = {"Arcolet", "Pressivo", "Scribant", "Texelio", "Glifora"};

// Names that Arcolet -ef gives the members of the sample archive.
const std::string kScriptMember = "01.l62c";
const std::string kTextureMember = "02.gbix.pvr";
const std::string kFontMember = "03.unkn";
const std::string kItemsMember = "04.unkn";

struct Pass {
    std::string bin, work;
    CheckList checks;
    std::vector<long> growth;         // per stanza, from the edit
    std::string edited;               // the translated dump text
    std::vector<size_t> zeros;        // padding the inserter adds per stanza
    long blockGrowth = 0;             // d

    std::string at(const std::string& rel) const { return work + "/" + rel; }

    // Runs a program in the working folder; a nonzero exit status stops the pass.
    bool run(const char* program, const std::vector<std::string>& args) {
        int status = runProgram(bin, program, args, work);
        if (status == 0) return true;
        if (status < 0)
            con_printf("FAILED: %s could not be run from %s\n", program, bin.c_str());
        else
            con_printf("FAILED: %s ended with exit status %d\n", program, status);
        return false;
    }
};

void heading(const char* title) { con_printf("\n== %s\n", title); }

std::string sub(const std::string& dir, const std::string& name) { return dir + "/" + name; }

bool sameFiles(const Pass& p, const std::string& a, const std::string& b) {
    Bytes x, y;
    return readFile(p.at(a), x) && readFile(p.at(b), y) && x == y;
}

void checkSame(Pass& p, const std::string& a, const std::string& b) {
    p.checks.check(sameFiles(p, a, b), "%s is byte for byte %s", a.c_str(), b.c_str());
}

// The archive holds exactly `files`, in order, in the packed layout.
void checkArchive(Pass& p, const std::string& archive, const std::vector<std::string>& files) {
    Bytes a;
    std::vector<AfsMember> members;
    bool ok = readFile(p.at(archive), a) && readAfsTable(a, members) && members.size() == files.size() &&
              hasPackedLayout(a, members);
    for (size_t i = 0; ok && i < files.size(); i++) {
        Bytes f;
        ok = readFile(p.at(files[i]), f) && f.size() == members[i].size &&
             std::equal(f.begin(), f.end(), a.begin() + members[i].offset);
    }
    p.checks.check(ok, "%s holds its %zu files in order, each from a multiple of 2048, zero filled", archive.c_str(),
                   files.size());
}

// Shows a piece of text file as a translator would see it in an editor.
void show(const std::string& text) {
    size_t from = 0;
    while (from < text.size()) {
        size_t nl = text.find('\n', from);
        if (nl == std::string::npos) nl = text.size();
        con_printf("    | %s\n", toConsole(text.substr(from, nl - from)).c_str());
        from = nl + 1;
    }
}

// The root start tag and the first stanza of a dump text.
std::string firstStanza(const std::string& dump) {
    std::vector<size_t> ends = stanzaEnds(dump);
    if (ends.empty()) return dump;
    return dump.substr(0, ends[0] + std::string("\n</stanza>").size());
}

bool prepareFolder(const Pass& p) {
    std::error_code ec;
    fs::create_directories(p.work, ec);
    if (ec) return false;
    for (const char* name : kOwnEntries) {
        fs::remove_all(p.at(name), ec);
        if (ec) return false;
    }
    for (const char* dir : {kSampleDir, kRebuiltDir}) {
        fs::create_directory(p.at(dir), ec);
        if (ec) return false;
    }
    return true;
}

bool programsPresent(const Pass& p) {
    bool all = true;
    for (const char* prog : kPrograms) {
        if (access((p.bin + "/" + prog).c_str(), X_OK) == 0) continue;
        con_printf("FAILED: %s is not in %s; build the suite first (cmake --workflow --preset demo)\n", prog,
                   p.bin.c_str());
        all = false;
    }
    return all;
}

bool makeSample(Pass& p) {
    heading("Making the sample archive (an English scene, a texture, a font, an item table)");
    if (writeSample(p.at(kSampleDir)) != kSampleWritten) {
        con_printf("FAILED: the sample could not be written in %s\n", p.at(kSampleDir).c_str());
        return false;
    }
    for (const char* name : {kSampleScript, kSampleTexture, kSampleFont, kSampleItems}) {
        Bytes b;
        readFile(p.at(sub(kSampleDir, name)), b);
        con_printf("wrote %s (%zu bytes)\n", sub(kSampleDir, name).c_str(), b.size());
    }
    const std::string s = kSampleDir;
    const std::vector<std::string> members = {sub(s, kSampleScriptPacked), sub(s, kSampleTexture), sub(s, kSampleFont),
                                              sub(s, kSampleItems)};
    std::vector<std::string> args = {"-c", kArchive};
    args.insert(args.end(), members.begin(), members.end());
    if (!p.run("Pressivo", {"-c", sub(s, kSampleScript), sub(s, kSampleScriptPacked)}) || !p.run("Arcolet", args))
        return false;
    checkArchive(p, kArchive, members);
    return true;
}

bool unpack(Pass& p) {
    const std::string x = kExtractedDir;
    heading("1. Extracting the archive, each member named by its type");
    if (!p.run("Arcolet", {"-ef", kArchive, x})) return false;
    checkSame(p, sub(x, kScriptMember), sub(kSampleDir, kSampleScriptPacked));
    checkSame(p, sub(x, kTextureMember), sub(kSampleDir, kSampleTexture));
    checkSame(p, sub(x, kFontMember), sub(kSampleDir, kSampleFont));
    checkSame(p, sub(x, kItemsMember), sub(kSampleDir, kSampleItems));

    heading("2. Expanding the script");
    if (!p.run("Pressivo", {"-e", sub(x, kScriptMember), sub(x, "01.dat")})) return false;
    checkSame(p, sub(x, "01.dat"), sub(kSampleDir, kSampleScript));

    heading("3. Dumping the script text");
    if (!p.run("Scribant", {"-e", sub(x, "01.dat"), sub(x, "01.txt")})) return false;
    std::string dump, log;
    if (!p.checks.check(readText(p.at(sub(x, "01.txt")), dump), "the dump text %s can be read",
                        sub(x, "01.txt").c_str()))
        return false;
    con_printf("The first stanza of %s:\n", sub(x, "01.txt").c_str());
    show(firstStanza(dump));
    if (readText(p.at(sub(x, "01.dat.log")), log)) {
        con_printf("The log file %s:\n", sub(x, "01.dat.log").c_str());
        show(log);
    }
    return true;
}

bool translate(Pass& p) {
    const std::string txt = sub(kExtractedDir, "01.txt");
    heading("4. Translating: every English line of the dump text becomes a longer Italian one");
    std::string dump;
    size_t failed = 0;
    if (!readText(p.at(txt), dump)) return false;
    EditResult r = translateDump(dump, kTranslations, kTranslationCount, p.edited, p.growth, failed);
    if (r != kEdited) {
        static const char* const why[] = {"", "is in no stanza", "stands more than once", "holds a character the dump text cannot"};
        con_printf("FAILED: the line \"%s\" %s\n", kTranslations[failed].english, why[r]);
        return false;
    }
    for (size_t i = 0; i < kTranslationCount; i++)
        con_printf("  - %s\n  + %s\n", kTranslations[i].english, kTranslations[i].italian);
    if (!writeText(p.at(txt), p.edited)) {
        con_printf("FAILED: %s could not be written\n", txt.c_str());
        return false;
    }
    con_printf("saved %s\n", txt.c_str());

    // What the block must become: each stanza grows by its edit and is then
    // padded with zeros to a multiple of 8.
    Bytes original;
    ScriptView view;
    if (!p.checks.check(readFile(p.at(sub(kExtractedDir, "01.dat")), original) && readScriptView(original, view) &&
                            view.stanzaLength.size() == p.growth.size(),
                        "the untranslated script has one stanza for each stanza of the dump text"))
        return false;
    p.zeros.clear();
    p.blockGrowth = 0;
    for (size_t i = 0; i < p.growth.size(); i++) {
        long encoded = long(view.stanzaLength[i]) + p.growth[i];
        long padded = (encoded + 7) / 8 * 8;
        p.zeros.push_back(size_t(padded - encoded));
        p.blockGrowth += padded - long(view.stanzaLength[i]);
    }
    con_printf("The script block will grow by d = %ld bytes.\n", p.blockGrowth);
    return true;
}

bool rebuild(Pass& p) {
    const std::string x = kExtractedDir, n = kRebuiltDir;
    heading("5. Inserting the translation into a copy of the untranslated script");
    std::error_code ec;
    fs::copy_file(p.at(sub(x, "01.dat")), p.at(sub(n, "01.dat")), ec);
    if (ec) {
        con_printf("FAILED: %s could not be copied\n", sub(x, "01.dat").c_str());
        return false;
    }
    con_printf("copied %s to %s\n", sub(x, "01.dat").c_str(), sub(n, "01.dat").c_str());
    if (!p.run("Scribant", {"-c", sub(x, "01.txt"), sub(n, "01.dat")})) return false;

    heading("6. Compressing the translated script");
    if (!p.run("Pressivo", {"-c", sub(n, "01.dat"), sub(n, kScriptMember)})) return false;

    heading("7. The texture to row order and back");
    if (!p.run("Texelio", {"-e", sub(x, kTextureMember), sub(x, "02.raw")})) return false;
    Bytes raw, expect = sampleTexture(kSampleTextureSide), rows = samplePicture(kSampleTextureSide);
    expect.resize(kTextureHeaderSize);
    expect.insert(expect.end(), rows.begin(), rows.end());
    p.checks.check(readFile(p.at(sub(x, "02.raw")), raw) && raw == expect,
                   "%s holds the header and the picture row by row", sub(x, "02.raw").c_str());
    if (!p.run("Texelio", {"-c", sub(x, "02.raw"), sub(n, kTextureMember)})) return false;

    heading("8. The font to one byte per pixel and back");
    if (!p.run("Glifora", {"-e", sub(x, kFontMember), sub(x, "03.raw")})) return false;
    p.checks.check(readFile(p.at(sub(x, "03.raw")), raw) && raw == sampleGlyphs(),
                   "%s holds the 384 glyphs one after another", sub(x, "03.raw").c_str());
    if (!p.run("Glifora", {"-c", sub(x, "03.raw"), sub(n, kFontMember)})) return false;

    heading("9. Packing the translated archive");
    const std::vector<std::string> members = {sub(n, kScriptMember), sub(n, kTextureMember), sub(n, kFontMember),
                                              sub(x, kItemsMember)};
    std::vector<std::string> args = {"-c", kTranslatedArchive};
    args.insert(args.end(), members.begin(), members.end());
    if (!p.run("Arcolet", args)) return false;
    checkArchive(p, kTranslatedArchive, members);
    return true;
}

// A piece of dump text on one console line, its line feeds shown as \n.
std::string oneLine(const std::string& text, size_t from) {
    std::string out;
    for (char c : toConsole(text.substr(std::min(from, text.size()), 80))) {
        if (c == '\n') out += "\\n";
        else out.push_back(c);
    }
    return out;
}

// Where two texts first differ, for a failed comparison.
void showDifference(const std::string& expected, const std::string& got) {
    size_t i = 0;
    while (i < expected.size() && i < got.size() && expected[i] == got[i]) i++;
    size_t from = i < 40 ? 0 : i - 40;
    con_printf("  first difference at character %zu:\n  expected: %s\n  found:    %s\n", i,
               oneLine(expected, from).c_str(), oneLine(got, from).c_str());
}

bool verify(Pass& p) {
    const std::string c = kCheckDir, x = kExtractedDir;
    heading("10. Taking the translated archive apart again");
    if (!p.run("Arcolet", {"-e", kTranslatedArchive, c}) || !p.run("Pressivo", {"-e", sub(c, "01"), sub(c, "01.dat")}) ||
        !p.run("Scribant", {"-e", sub(c, "01.dat"), sub(c, "01.txt")}))
        return false;

    heading("Checks");
    p.checks.check(fs::exists(p.at(sub(c, "04"))) && !fs::exists(p.at(sub(c, "05"))),
                   "the translated archive holds the four members");
    checkSame(p, sub(c, "01.dat"), sub(kRebuiltDir, "01.dat"));
    std::string redump;
    bool read = readText(p.at(sub(c, "01.txt")), redump);
    const std::string expected = withPadding(p.edited, p.zeros);
    if (!p.checks.check(read && redump == expected,
                        "the translated script dumps to the edited text (each stanza padded with zeros to a multiple of 8)"))
        showDifference(expected, redump);
    Bytes before, after;
    readFile(p.at(sub(x, "01.dat")), before);
    readFile(p.at(sub(c, "01.dat")), after);
    checkGrownScript(p.checks, before, after, p.blockGrowth);
    checkSame(p, sub(c, "02"), sub(x, kTextureMember));
    checkSame(p, sub(c, "03"), sub(x, kFontMember));
    checkSame(p, sub(c, "04"), sub(x, kItemsMember));
    if (read) {
        con_printf("The first stanza of %s:\n", sub(c, "01.txt").c_str());
        show(firstStanza(redump));
    }
    return true;
}

}  // namespace

PassResult runPass(const std::string& binDir, const std::string& workDir) {
    Pass p;
    // The programs run inside the working folder: both paths must hold
    // from there too.
    std::error_code ec;
    p.bin = fs::absolute(binDir, ec).lexically_normal().string();
    p.work = fs::absolute(workDir, ec).lexically_normal().string();
    con_printf("Vestria 2 translation tools: a whole translation pass on a sample archive\n");
    con_printf("programs: %s\nworking folder: %s\n", p.bin.c_str(), p.work.c_str());
    if (!programsPresent(p)) return kSetupFailed;
    if (!prepareFolder(p)) {
        con_printf("FAILED: the working folder %s could not be prepared\n", p.work.c_str());
        return kSetupFailed;
    }
    if (!makeSample(p)) return kStepFailed;
    bool ran = unpack(p) && translate(p) && rebuild(p) && verify(p);
    con_printf("\n");
    if (!ran) {
        con_printf("The pass stopped early; %d of %d checks so far failed.\n", p.checks.failures(), p.checks.total());
        return kStepFailed;
    }
    if (p.checks.failures() != 0) {
        con_printf("%d of %d checks FAILED.\n", p.checks.failures(), p.checks.total());
        return kCheckFailed;
    }
    con_printf("All %d checks passed: the translated archive is ready.\n", p.checks.total());
    return kPassHeld;
}

}  // namespace demo
