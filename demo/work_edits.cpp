#include "work_edits.h"

#include <algorithm>
#include <filesystem>

#include "dump_edit.h"
#include "file_io.h"
#include "immagini.h"
#include "translations.h"

namespace demo {

namespace fs = std::filesystem;

std::vector<std::string> editableForms(const std::string& work, const std::string& suffix) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::recursive_directory_iterator it(work, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (it->is_directory() && p.filename().string()[0] == '.') {
            it.disable_recursion_pending();
            continue;
        }
        const std::string name = p.filename().string();
        if (it->is_regular_file() && name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(p.lexically_relative(work).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string translateFile(const std::string& path, TextEdit& out) {
    Bytes raw;
    if (!readFile(path, raw)) return "cannot be read";
    std::string text(raw.begin(), raw.end()), lf;
    bool crlf = text.find("\r\n") != std::string::npos;
    for (size_t i = 0; i < text.size(); i++)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf.push_back(text[i]);
    const SceneTranslation* scene = sceneOfDump(lf);
    if (scene == nullptr) return "is the dump text of no scene the demo knows";
    size_t failed = 0;
    EditResult r = translateDump(lf, scene->lines, scene->count, out.edited, out.growth, failed);
    if (r != kEdited) {
        static const char* const why[] = {"", "is in no stanza", "stands more than once",
                                          "holds a character the dump text cannot"};
        return std::string("line \"") + scene->lines[failed].english + "\" " + why[r];
    }
    out.scene = scene->scene;
    std::string saved;
    for (char c : out.edited) {
        if (c == '\n' && crlf) saved.push_back('\r');
        saved.push_back(c);
    }
    if (!writeFile(path, Bytes(saved.begin(), saved.end()))) return "cannot be written";
    return "";
}

std::string editPng(const std::string& path, const PixelEdit& area, uint8_t value, Bytes& before, Bytes& after) {
    Bytes png;
    if (!readFile(path, png)) return "cannot be read";
    Image img;
    std::string err;
    if (png_decode(png.data(), png.size(), &img, &err) != 0) return "is no PNG the image library reads: " + err;
    if (area.x + area.width > img.width || area.y + area.height > img.height) return "is smaller than the edit";
    before.clear();
    after.clear();
    const int ch = img.channels;
    for (size_t y = area.y; y < area.y + area.height; y++)
        for (size_t x = area.x; x < area.x + area.width; x++) {
            uint8_t* px = &img.pixels[(y * img.width + x) * size_t(ch)];
            before.push_back(px[0]);
            for (int c = 0; c < (ch == 4 ? 3 : 1); c++) px[c] = uint8_t(value - px[c]);
            after.push_back(px[0]);
        }
    std::vector<uint8_t> out;
    if (png_encode(img, &out) != 0) return "cannot be encoded again";
    if (!writeFile(path, Bytes(out.begin(), out.end()))) return "cannot be written";
    return "";
}

}  // namespace demo
