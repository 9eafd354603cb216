#include "workbench_road.h"

#include <filesystem>
#include <vector>

#include "check_list.h"
#include "cp1252.h"
#include "dump_edit.h"
#include "file_io.h"
#include "immagini.h"
#include "platform.h"
#include "run_program.h"
#include "sample.h"
#include "script_view.h"
#include "text_file.h"
#include "translations.h"

namespace demo {

namespace {

namespace fs = std::filesystem;

struct Road {
    std::string bin, work;
    CheckList checks;
    std::string at(const std::string& rel) const { return work + "/" + rel; }
    bool run(const char* program, const std::vector<std::string>& args) {
        int status = runProgram(bin, program, args, work);
        if (status == 0) return true;
        con_printf("FAILED: %s %s ended with exit status %d\n", program, args.empty() ? "" : args[0].c_str(), status);
        return false;
    }
};

void heading(const char* title) { con_printf("\n== %s\n", title); }

Bytes load(const Road& r, const std::string& rel) {
    Bytes b;
    readFile(r.at(rel), b);
    return b;
}

bool writeIn(const Road& r, const std::string& rel, const Bytes& b) {
    std::error_code ec;
    fs::create_directories(fs::path(r.at(rel)).parent_path(), ec);
    return !ec && writeFile(r.at(rel), b);
}

void put32(Bytes& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; k++) b[at + k] = uint8_t(v >> (8 * k));
}

// An archive as other games lay them out: a header block of `header`
// bytes, members on 2048-byte places, a name table after the last member
// with its place stored right after the member table.
Bytes archive(const std::vector<Bytes>& members, const std::vector<std::string>& names, size_t header) {
    Bytes a(header, 0);
    a[0] = 'A', a[1] = 'F', a[2] = 'S';
    put32(a, 4, uint32_t(members.size()));
    for (size_t i = 0; i < members.size(); i++) {
        a.resize((a.size() + 2047) / 2048 * 2048, 0);
        put32(a, 8 + 8 * i, uint32_t(a.size()));
        put32(a, 12 + 8 * i, uint32_t(members[i].size()));
        a.insert(a.end(), members[i].begin(), members[i].end());
    }
    if (!names.empty()) {
        a.resize((a.size() + 2047) / 2048 * 2048, 0);
        put32(a, 8 + 8 * members.size(), uint32_t(a.size()));
        put32(a, 12 + 8 * members.size(), uint32_t(48 * members.size()));
        for (size_t i = 0; i < members.size(); i++) {
            Bytes e(48, 0);
            std::copy(names[i].begin(), names[i].end(), e.begin());
            e[32] = 0xD2, e[33] = 0x07, e[34] = 9, e[36] = 30;  // 2002-09-30
            put32(e, 44, uint32_t(members[i].size()));
            a.insert(a.end(), e.begin(), e.end());
        }
    }
    a.resize((a.size() + 2047) / 2048 * 2048, 0);
    return a;
}

// A texture pack in the game's slots: 128 x 128 VQ textures.
Bytes pack(size_t count) {
    size_t data = (14 + 38 * count + 15) / 16 * 16;
    Bytes p(data, 0);
    p[0] = 'P', p[1] = 'V', p[2] = 'M', p[3] = 'H';
    put32(p, 4, uint32_t(data - 8));
    put32(p, 10, uint32_t(count));
    uint32_t x = 12345;
    for (size_t i = 0; i < count; i++) {
        std::string name = "sky" + std::to_string(i);
        std::copy(name.begin(), name.end(), p.begin() + 14 + 38 * i);
        Bytes t(6176, 0);
        t[0] = 'P', t[1] = 'V', t[2] = 'R', t[3] = 'T';
        put32(t, 4, 6152);
        t[8] = 0x01, t[9] = 0x03, t[12] = 128, t[14] = 128;
        for (size_t k = 16; k < 6160; k++) {
            x = x * 1103515245 + 12345;
            t[k] = uint8_t(x >> 16);
        }
        p.insert(p.end(), t.begin(), t.end());
    }
    return p;
}

const char* const kGame = "gioco";
const char* const kWorkFolder = "lavoro";
const char* const kRebuilt = "tradotto";
const char* const kCheck = "controllo";

bool makeGame(Road& r) {
    heading("Making a sample game folder");
    if (writeSample(r.at("pezzi")) != kSampleWritten || !r.run("Pressivo", {"-c", "pezzi/script.dat", "pezzi/script.l62c"}))
        return false;
    Bytes script = load(r, "pezzi/script.dat"), packed = load(r, "pezzi/script.l62c");
    Bytes texture = load(r, "pezzi/village.pvr"), font = load(r, "pezzi/eng24.fnt"), items = load(r, "pezzi/items.bin");
    // An archive with a name table; one of 300 members holding another
    // archive; a bare script file; the font; a texture pack.
    Bytes scene = archive({packed, texture, items}, {"scene.dat", "village.pvr", "items.bin"}, 2048);
    std::vector<Bytes> many = {archive({packed, items}, {}, 2048)};
    for (int i = 1; i < 300; i++) {
        Bytes b = items;
        b[0] = uint8_t(i);
        many.push_back(b);
    }
    bool ok = writeIn(r, "gioco/disc/scene.afs", scene) && writeIn(r, "gioco/disc/many.afs", archive(many, {}, 4096)) &&
              writeIn(r, "gioco/script/ev.dat", script) && writeIn(r, "gioco/font/eng24.fnt", font) &&
              writeIn(r, "gioco/gfx/sky.pvmh", pack(2));
    con_printf("gioco/disc/scene.afs: script, texture, item table, with a name table\n"
               "gioco/disc/many.afs: 300 members, the first an archive holding another script\n"
               "gioco/script/ev.dat, gioco/font/eng24.fnt, gioco/gfx/sky.pvmh\n");
    return ok;
}

// Every dump text of the work folder translated line by line.
bool translateAll(Road& r, std::string* edited) {
    heading("2. Translating every dump text of the work folder");
    for (const auto& e : fs::recursive_directory_iterator(r.at(kWorkFolder))) {
        std::string path = e.path().string();
        if (path.find("/.officina") != std::string::npos || e.path().extension() != ".txt") continue;
        std::string text, lf, out;
        Bytes raw;
        readFile(path, raw);
        text.assign(raw.begin(), raw.end());
        for (char c : text)
            if (c != '\r') lf += c;
        std::vector<long> growth;
        size_t failed = 0;
        if (translateDump(lf, kTranslations, kTranslationCount, *edited, growth, failed) != kEdited) {
            con_printf("FAILED: %s: the line \"%s\" cannot be translated\n", path.c_str(), kTranslations[failed].english);
            return false;
        }
        out = toConsole(*edited);  // the twelve accented letters as UTF-8
        if (!writeFile(path, Bytes(out.begin(), out.end()))) return false;
        con_printf("translated %s\n", fs::path(path).lexically_relative(r.work).string().c_str());
    }
    return true;
}

// Sets pixel (0, 0) of a PNG to `value` (grey) or black (colour).
bool paint(Road& r, const std::string& rel, uint8_t value) {
    Bytes png = load(r, rel);
    Image img;
    std::string err;
    std::vector<uint8_t> out;
    if (png_decode(png.data(), png.size(), &img, &err) != 0) return false;
    for (int c = 0; c < img.channels; c++) img.pixels[c] = c == 3 ? 255 : value;
    if (png_encode(img, &out) != 0) return false;
    con_printf("painted the first pixel of %s\n", rel.c_str());
    return writeFile(r.at(rel), Bytes(out.begin(), out.end()));
}

// The dump text a rebuilt script must give: the edit, each stanza padded
// with zeros to a multiple of 8 by the inserter.
std::string expectedDump(const Bytes& script, const std::string& edited, const std::vector<long>& growth) {
    ScriptView view;
    if (!readScriptView(script, view) || view.stanzaLength.size() != growth.size()) return "";
    std::vector<size_t> zeros;
    for (size_t i = 0; i < growth.size(); i++) {
        long encoded = long(view.stanzaLength[i]) + growth[i];
        zeros.push_back(size_t((encoded + 7) / 8 * 8 - encoded));
    }
    return withPadding(edited, zeros);
}

// Dumps a rebuilt script with Scribant and compares it with the edit.
void checkScript(Road& r, const std::string& script, const std::string& expected) {
    std::string dump;
    bool ok = r.run("Scribant", {"-e", script, script + ".txt"}) && readText(r.at(script + ".txt"), dump);
    r.checks.check(ok && dump == expected, "%s holds the translation", script.c_str());
}

bool sameBytes(Road& r, const std::string& a, const std::string& b) {
    Bytes x = load(r, a), y = load(r, b);
    return !x.empty() && x == y;
}

// The raw forms of two textures or fonts differ in their first data byte
// only, which holds `value`.
void checkOnePixel(Road& r, const char* program, const std::string& before, const std::string& after, size_t at,
                   uint8_t value) {
    // The raw forms go to the check folder, never beside the game's files.
    auto raw = [](std::string path) {
        for (char& ch : path)
            if (ch == '/') ch = '_';
        return std::string(kCheck) + "/" + path + ".raw";
    };
    bool ok = r.run(program, {"-e", before, raw(before)}) && r.run(program, {"-e", after, raw(after)});
    Bytes x = load(r, raw(before)), y = load(r, raw(after));
    ok = ok && x.size() == y.size() && y.size() > at && y[at] == value;
    if (ok) x[at] = value;
    r.checks.check(ok && x == y, "%s differs from %s in the painted pixel only", after.c_str(), before.c_str());
}

bool verifyGame(Road& r, const std::string& expected, uint8_t font_pixel) {
    heading("6. Taking the rebuilt game apart with the single-file programs");
    const std::string c = kCheck;
    std::error_code ec;
    fs::create_directories(r.at(c), ec);
    if (ec || !r.run("Arcolet", {"-e", "tradotto/disc/scene.afs", c + "/scene"}) ||
        !r.run("Arcolet", {"-e", "tradotto/disc/many.afs", c + "/many"}) ||
        !r.run("Arcolet", {"-e", "gioco/disc/many.afs", c + "/many-orig"}) ||
        !r.run("Arcolet", {"-e", c + "/many/01", c + "/inner"}) ||
        !r.run("Pressivo", {"-e", c + "/scene/01", c + "/scene/01.dat"}) ||
        !r.run("Pressivo", {"-e", c + "/inner/01", c + "/inner/01.dat"}))
        return false;
    heading("Checks");
    checkScript(r, c + "/scene/01.dat", expected);
    checkScript(r, c + "/inner/01.dat", expected);
    if (!fs::copy_file(r.at("tradotto/script/ev.dat"), r.at(c + "/ev.dat"))) return false;
    checkScript(r, c + "/ev.dat", expected);
    checkOnePixel(r, "Texelio", "pezzi/village.pvr", c + "/scene/02", 32, 7);
    r.checks.check(sameBytes(r, c + "/scene/03", "pezzi/items.bin"), "the item table is the original's");
    Bytes scene = load(r, "tradotto/disc/scene.afs");
    bool names = scene.size() > 40;
    if (names) {
        uint32_t at = scene[32] | scene[33] << 8 | scene[34] << 16 | uint32_t(scene[35]) << 24;
        uint32_t size0 = scene[12] | scene[13] << 8 | scene[14] << 16 | uint32_t(scene[15]) << 24;
        names = at + 144 <= scene.size() && std::string((const char*)&scene[at], 9) == "scene.dat" &&
                std::string((const char*)&scene[at + 96], 9) == "items.bin" &&
                (scene[at + 44] | scene[at + 45] << 8 | scene[at + 46] << 16 | uint32_t(scene[at + 47]) << 24) == size0;
    }
    r.checks.check(names, "scene.afs keeps its name table, with the new size of the script");
    bool others = true;
    for (int i = 2; i <= 300; i++) {
        std::string n = (i < 100 ? (i < 10 ? "0" : "") : "") + std::to_string(i);
        others = others && sameBytes(r, c + "/many/" + n, c + "/many-orig/" + n);
    }
    r.checks.check(others && !fs::exists(r.at(c + "/many/301")), "many.afs keeps its 300 members, 299 of them unchanged");
    r.checks.check(sameBytes(r, "tradotto/gfx/sky.pvmh", "gioco/gfx/sky.pvmh"), "the texture pack is the original's");
    checkOnePixel(r, "Glifora", "gioco/font/eng24.fnt", "tradotto/font/eng24.fnt", 0, font_pixel);
    return true;
}

}  // namespace

PassResult runWorkbenchRoad(const std::string& binDir, const std::string& workDir) {
    Road r;
    std::error_code ec;
    r.bin = fs::absolute(binDir, ec).lexically_normal().string();
    r.work = (fs::absolute(workDir, ec) / "officina").lexically_normal().string();
    con_printf("\nThe workbench road: a whole game folder through Officina\nworking folder: %s\n", r.work.c_str());
    fs::remove_all(r.work, ec);
    fs::create_directories(r.work + "/pezzi", ec);
    if (ec || !makeGame(r)) return kSetupFailed;
    heading("1. Officina apri gioco lavoro");
    if (!r.run("Officina", {"apri", kGame, kWorkFolder})) return kStepFailed;
    std::string edited;
    std::vector<long> growth;
    {
        // The growth of each stanza is the same in every copy of the scene.
        std::string lf;
        Bytes raw = load(r, "lavoro/script/ev.dat.txt");
        for (unsigned char ch : raw)
            if (ch != '\r') lf += char(ch);
        size_t failed = 0;
        std::string scratch;
        translateDump(lf, kTranslations, kTranslationCount, scratch, growth, failed);
    }
    if (!translateAll(r, &edited)) return kStepFailed;
    heading("3. Editing the texture and the font as pictures");
    Image font;
    std::string err;
    Bytes fpng = load(r, "lavoro/font/eng24.fnt.png");
    if (png_decode(fpng.data(), fpng.size(), &font, &err) != 0) return kStepFailed;
    uint8_t set = font.pixels[0] > 127 ? 0 : 255;
    if (!paint(r, "lavoro/disc/scene.afs/village.pvr.gbix.pvr.png", 7) || !paint(r, "lavoro/font/eng24.fnt.png", set))
        return kStepFailed;
    heading("4. Officina controlla and Officina stato");
    if (!r.run("Officina", {"controlla", kWorkFolder}) || !r.run("Officina", {"stato", kWorkFolder})) return kStepFailed;
    heading("5. Officina ricostruisci lavoro tradotto");
    if (!r.run("Officina", {"ricostruisci", kWorkFolder, kRebuilt})) return kStepFailed;
    std::string expected = expectedDump(load(r, "pezzi/script.dat"), edited, growth);
    if (!verifyGame(r, expected, set)) return kStepFailed;
    if (r.checks.failures() != 0) {
        con_printf("%d of %d checks FAILED.\n", r.checks.failures(), r.checks.total());
        return kCheckFailed;
    }
    con_printf("All %d checks passed: the translated game folder is ready.\n", r.checks.total());
    return kPassHeld;
}

}  // namespace demo
