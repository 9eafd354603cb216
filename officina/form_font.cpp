// The font form: one of the game's two fonts as a PNG sheet, taken back to
// a font of the original's length.
#include <algorithm>
#include <cctype>

#include "editable_form.h"
#include "form_image.h"
#include "member_type.h"

namespace {

// A file of a font's length is one only when its name says so: the length
// alone is common outside the game's own folder.
bool named_font(const std::string& name) {
    std::string l = name;
    for (char& c : l) c = (char)tolower((unsigned char)c);
    return l.find("font") != std::string::npos || (l.size() >= 4 && l.compare(l.size() - 4, 4, ".fnt") == 0);
}

bool probe(const unsigned char* d, size_t n, int type, const std::string& name, Palette, FormProbe* out) {
    if (type != kTypeUnknown || !is_font_size(n) || !named_font(name)) return false;
    Image img, back;
    std::string err;
    std::vector<uint8_t> png, again;
    if (font_to_image(d, n, &img) != 0 || png_encode(img, &png) != 0 ||
        png_decode(png.data(), png.size(), &back, &err) != 0 || image_to_font(back, n, &again, &err) != 0 ||
        again.size() != n || !std::equal(again.begin(), again.end(), d)) {
        out->note = "il font riconvertito dal PNG non ridà gli stessi byte";
        return true;
    }
    out->kind = FormKind::kFont;
    out->text.assign(png.begin(), png.end());
    return true;
}

Failure to_bytes(const std::string& work, const Node& n, const std::string& form_path, const std::string& png,
                 std::vector<unsigned char>* out, FormNote*) {
    std::vector<unsigned char> orig, pal;
    std::string err = read_originals(work, n, &orig, &pal);
    if (!err.empty()) return {"", err};
    Image img;
    if (png_decode((const uint8_t*)png.data(), png.size(), &img, &err) != 0) return {form_path, err};
    if (image_to_font(img, orig.size(), out, &err) != 0) return {form_path, err};
    return {};
}

bool unchanged(const std::string& work, const Node& n, const std::string& png) {
    std::vector<unsigned char> orig, pal;
    Image before;
    return read_originals(work, n, &orig, &pal).empty() && font_to_image(orig.data(), orig.size(), &before) == 0 &&
           png_shows(png, before);
}

}  // namespace

extern const EditableForm kFontForm = {FormKind::kFont, "font", ".png", true, false, false, false,
                                       probe, to_bytes, unchanged};
