#include "rebuilt_checks.h"

#include <filesystem>
#include <set>

#include "afs_view.h"
#include "archive_checks.h"
#include "cp1252.h"
#include "dump_edit.h"
#include "file_io.h"
#include "font.h"
#include "platform.h"
#include "script_checks.h"
#include "script_view.h"
#include "text_file.h"
#include "texture.h"

namespace demo {

namespace {

namespace fs = std::filesystem;
// stanza padded with zeros to a multiple of 8 by the inserter.
bool expectedDump(const std::string& scene, const TextEdit& e, std::string& expected, long& blockGrowth) {
    ScriptView view;
    Bytes plain = sceneScript(scene);
    if (!readScriptView(plain, view) || view.stanzaLength.size() != e.growth.size()) return false;
    std::vector<size_t> zeros;
    blockGrowth = 0;
    for (size_t i = 0; i < e.growth.size(); i++) {
        long encoded = long(view.stanzaLength[i]) + e.growth[i];
        long padded = (encoded + 7) / 8 * 8;
        zeros.push_back(size_t(padded - encoded));
        blockGrowth += padded - long(view.stanzaLength[i]);
    }
    size_t bad = 0;
    return utf8_to_cp1252(withPadding(e.edited, zeros), &expected, &bad);
}

// The rebuilt member `dir/file`, an L62C script, expanded and dumped with
// the single-file programs: the dump must be the edited text.
void checkScript(Road& r, const ScriptPlace& p, const std::string& dir, const std::string& file) {
    auto it = r.texts.find(p.text);
    if (it == r.texts.end()) return;
    const std::string dat = sub(dir, file + ".dat"), txt = sub(dir, file + ".txt");
    if (!r.run("Pressivo", {"-e", sub(dir, file), dat}) || !r.run("Scribant", {"-e", dat, txt})) {
        r.checks.check(false, "the %s scene can be expanded and dumped", p.scene);
        return;
    }
    std::string expected, redump;
    long growth = 0;
    bool made = expectedDump(p.scene, it->second, expected, growth);
    bool read = readText(r.at(txt), redump);
    r.checks.check(made && read && redump == expected,
                   "%s dumps to the edited text of %s (Windows-1252, stanzas padded to a multiple of 8)", txt.c_str(),
                   p.text);
    Bytes after;
    readFile(r.at(dat), after);
    checkGrownScript(r.checks, sceneScript(p.scene), after, growth);
    if (read && p.members.size() == 1) {
        con_printf("The first stanza of %s:\n", txt.c_str());
        show(cp1252_to_utf8(firstStanza(redump)));
    }
}

// Takes an archive of the game and its rebuilt form apart with Arcolet -e
// and checks its layout and members; `dir` gets "original" and "rebuilt".
bool checkArchive(Road& r, const std::string& label, const Bytes& orig, const Bytes& rebuilt,
                  const std::string& origFile, const std::string& rebuiltFile, const std::string& dir,
                  const std::set<size_t>& edited) {
    if (!checkArchiveLayout(r.checks, label, orig, rebuilt, edited)) return false;
    const std::string a = sub(dir, "original"), b = sub(dir, "rebuilt");
    std::error_code ec;
    fs::create_directories(r.at(dir), ec);
    if (!r.run("Arcolet", {"-e", origFile, a}) || !r.run("Arcolet", {"-e", rebuiltFile, b})) return false;
    size_t n = 0, same = 0;
    bool ok = true;
    for (; fs::exists(r.at(sub(a, memberFile(n)))); n++) {
        Bytes x, y;
        bool equal = readFile(r.at(sub(a, memberFile(n))), x) && readFile(r.at(sub(b, memberFile(n))), y) && x == y;
        if (equal) same++;
        else if (edited.count(n) == 0) ok = false;
    }
    AfsLayout l;
    readAfsLayout(orig, l);
    r.checks.check(ok && n == l.members.size() && !fs::exists(r.at(sub(b, memberFile(n)))),
                   "Arcolet -e takes %zu members out of both; all but the edited ones are the same (%zu of %zu)", n,
                   same, n);
    return true;
}

void checkTexture(Road& r, const std::string& member) {
    const std::string raw = member + ".raw";
    if (!r.run("Texelio", {"-e", member, raw})) return;
    Bytes got, expect = sampleTexture(kSampleTextureSide), rows = samplePicture(kSampleTextureSide);
    expect.resize(kTextureHeaderSize);
    size_t k = 0;
    for (size_t y = kTextureEdit.y; y < kTextureEdit.y + kTextureEdit.height; y++)
        for (size_t x = kTextureEdit.x; x < kTextureEdit.x + kTextureEdit.width; x++)
            rows[x + y * kSampleTextureSide] = k < r.textureAfter.size() ? r.textureAfter[k++] : 0;
    expect.insert(expect.end(), rows.begin(), rows.end());
    r.checks.check(readFile(r.at(raw), got) && got == expect,
                   "%s holds the original header and picture with the edited texels", raw.c_str());
}

void checkFont(Road& r) {
    const std::string raw = sub(kCheck, "eng24.raw");
    if (!r.run("Glifora", {"-e", sub(kOut, kSmallFontFile), raw})) return;
    Bytes got, expect = sampleGlyphs(kSmallFont);
    size_t k = 0;
    for (size_t y = kFontEdit.y; y < kFontEdit.y + kFontEdit.height; y++)
        for (size_t x = kFontEdit.x; x < kFontEdit.x + kFontEdit.width; x++)
            expect[rawIndexOfSheetPixel(kSmallFont, x, y)] = k < r.fontAfter.size() && r.fontAfter[k++] > 127 ? 0xFF : 0;
    r.checks.check(readFile(r.at(raw), got) && got == expect, "%s holds every glyph as before but the edited ones",
                   raw.c_str());
}

void checkPack(Road& r) {
    const std::string dir = sub(kCheck, "icons");
    if (!r.run("Borsolo", {"-e", sub(kOut, kIconPack), dir})) return;
    bool ok = true;
    const char* names[] = {"icon_sword", "icon_shield", "icon_potion"};
    for (unsigned i = 0; i < 3; i++) {
        Bytes t;
        ok = ok && readFile(r.at(sub(dir, names[i])), t) && t == sampleVqTexture(i + 1);
    }
    r.checks.check(ok, "Borsolo takes the three VQ textures out of the rebuilt pack as they were made");
}

}  // namespace

bool checkRebuiltGame(Road& r) {
    heading("7. Checking the rebuilt game with the single-file programs");
    std::set<std::string> editedFiles = {kEventsArchive, kWorldArchive, kVoicesArchive};
    if (r.fontEdited) editedFiles.insert(kSmallFontFile);
    for (const GameFile& f : r.game) {
        if (editedFiles.count(f.path) != 0) continue;
        Bytes b;
        r.checks.check(readFile(r.at(sub(kOut, f.path)), b) && b == f.bytes, "%s is byte for byte %s",
                       sub(kOut, f.path).c_str(), sub(kGame, f.path).c_str());
    }
    if (r.fontEdited) checkFont(r);
    checkPack(r);

    std::map<std::string, Bytes> rebuilt;
    for (const char* a : {kEventsArchive, kWorldArchive, kVoicesArchive})
        if (!r.checks.check(readFile(r.at(sub(kOut, a)), rebuilt[a]), "%s can be read", sub(kOut, a).c_str()))
            return false;

    const std::string ev = sub(kCheck, "events");
    if (checkArchive(r, kEventsArchive, r.original(kEventsArchive), rebuilt[kEventsArchive], sub(kGame, kEventsArchive),
                     sub(kOut, kEventsArchive), ev, {kGateMember}))
        checkScript(r, kScriptPlaces[0], sub(ev, "rebuilt"), memberFile(kGateMember));

    const std::string wo = sub(kCheck, "world");
    std::set<size_t> worldEdits = {kInnerMember};
    if (r.textureEdited) worldEdits.insert(kVillageMember);
    if (checkArchive(r, kWorldArchive, r.original(kWorldArchive), rebuilt[kWorldArchive], sub(kGame, kWorldArchive),
                     sub(kOut, kWorldArchive), wo, worldEdits)) {
        if (r.textureEdited) checkTexture(r, sub(sub(wo, "rebuilt"), memberFile(kVillageMember)));
        Bytes innerA, innerB;
        const std::string fa = sub(sub(wo, "original"), memberFile(kInnerMember)),
                          fb = sub(sub(wo, "rebuilt"), memberFile(kInnerMember));
        const std::string in = sub(kCheck, "world-inner");
        if (readFile(r.at(fa), innerA) && readFile(r.at(fb), innerB) &&
            checkArchive(r, "the archive inside " + std::string(kWorldArchive), innerA, innerB, fa, fb, in,
                         {kForestMember}))
            checkScript(r, kScriptPlaces[1], sub(in, "rebuilt"), memberFile(kForestMember));
    }

    const std::string vo = sub(kCheck, "voices");
    if (checkArchive(r, kVoicesArchive, r.original(kVoicesArchive), rebuilt[kVoicesArchive], sub(kGame, kVoicesArchive),
                     sub(kOut, kVoicesArchive), vo, {kInnMember}))
        checkScript(r, kScriptPlaces[2], sub(vo, "rebuilt"), memberFile(kInnMember));
    return true;
}

}  // namespace demo
