#include "forms.h"

#include <cstdarg>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "check_dump.h"
#include "cp1252.h"
#include "file_io.h"
#include "hash.h"
#include "immagini.h"
#include "texture_info.h"
#include "l62c_bytes.h"
#include "l62c_layout.h"
#include "limits.h"
#include "script_block.h"
#include "script_bytes.h"
#include "script_layout.h"
#include "vest/bytes.h"

namespace {

// The words the inserter reads in every script file end here.
const size_t kScriptHeaderEnd = kTrailerWordOffset + 4;

// Collects what the inserter prints.
int collect(void* ctx, const char* fmt, va_list ap) {
    char buf[1024];
    int k = vsnprintf(buf, sizeof buf, fmt, ap);
    *static_cast<std::string*>(ctx) += buf;
    return k;
}

// The script's dump text, and whether it goes back to the same bytes.
void probe_script(const unsigned char* d, size_t n, FormProbe* out) {
    std::string dump, log;
    int rc = scribant_dump_bytes(d, n, &dump, &log);
    if (rc != 0) {
        out->note = "lo script non si legge (codice " + std::to_string(rc) + ")";
        return;
    }
    std::string utf8 = cp1252_to_utf8(dump), back;
    size_t bad = 0;
    if (!utf8_to_cp1252(utf8, &back, &bad) || back != dump) {
        out->note = "il testo non torna agli stessi byte in Windows-1252";
        return;
    }
    std::vector<unsigned char> again;
    rc = scribant_insert_bytes((const unsigned char*)back.data(), back.size(), d, n, &again, nullptr);
    if (rc != 0 || again.size() != n || !std::equal(again.begin(), again.end(), d)) {
        out->note = "il testo non reinserito non ridà lo script identico";
        return;
    }
    out->kind = FormKind::kScript;
    out->text = std::move(utf8);
}

std::string lower(std::string s) {
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

// A file of a font's length is one only when its name says so: the length
// alone is common outside the game's own folder.
bool named_font(const std::string& name) {
    std::string l = lower(name);
    return l.find("font") != std::string::npos ||
           (l.size() >= 4 && l.compare(l.size() - 4, 4, ".fnt") == 0);
}

void probe_texture(const unsigned char* d, size_t n, Palette pal, FormProbe* out) {
    Image img, back;
    std::string err;
    std::vector<uint8_t> png, again;
    if (texture_to_image(d, n, pal.data, pal.size, &img, &err) != 0) {
        out->note = "texture non convertibile: " + err;
        return;
    }
    if (png_encode(img, &png) != 0 || png_decode(png.data(), png.size(), &back, &err) != 0 ||
        image_to_texture(d, n, back, pal.data, pal.size, &again, nullptr, &err) != 0 || again.size() != n ||
        !std::equal(again.begin(), again.end(), d)) {
        out->note = "la texture riconvertita dal PNG non ridà gli stessi byte";
        return;
    }
    out->kind = FormKind::kTexture;
    out->text.assign(png.begin(), png.end());
    out->warning = texture_warning(d, n);
}

void probe_font(const unsigned char* d, size_t n, FormProbe* out) {
    Image img, back;
    std::string err;
    std::vector<uint8_t> png, again;
    if (font_to_image(d, n, &img) != 0 || png_encode(img, &png) != 0 ||
        png_decode(png.data(), png.size(), &back, &err) != 0 || image_to_font(back, n, &again, &err) != 0 ||
        again.size() != n || !std::equal(again.begin(), again.end(), d)) {
        out->note = "il font riconvertito dal PNG non ridà gli stessi byte";
        return;
    }
    out->kind = FormKind::kFont;
    out->text.assign(png.begin(), png.end());
}

// An edited PNG back to the texture or font it stands for.
std::string image_to_bytes(const std::string& work, const Node& n, const std::string& form_path, const std::string& png,
                           std::vector<unsigned char>* out, FormNote* note) {
    std::vector<unsigned char> orig, pal;
    std::string err = read_whole(join_path(work, original_store(n.path)), kMaxFileSize, &orig);
    if (err.empty() && n.has_palette) err = read_whole(join_path(work, palette_store(n.path)), kMaxFileSize, &pal);
    if (!err.empty()) return err;
    Image img;
    if (png_decode((const uint8_t*)png.data(), png.size(), &img, &err) != 0) return form_path + ": " + err;
    TextureStats stats;
    int rc = n.form == FormKind::kFont ? image_to_font(img, orig.size(), out, &err)
                                       : image_to_texture(orig.data(), orig.size(), img, pal.empty() ? nullptr : pal.data(),
                                                          pal.size(), out, &stats, &err);
    if (rc != 0) return form_path + ": " + err;
    // Every edited palette texture says how many of its pixels took the
    // nearest colour (none is the news that the palette held them all), a
    // VQ texture how close its new codebook comes to the picture.
    TextureInfo info;
    std::string ignored;
    if (note == nullptr || n.form != FormKind::kTexture || read_texture_info(orig.data(), orig.size(), &info, &ignored) != 0)
        return "";
    if (info.index_bits > 0) {
        uint64_t k = stats.pixels_mapped_to_nearest;
        *note = FormNote{k > 0 ? FormNote::kWarning : FormNote::kInfo, form_path,
                         std::to_string(k) + " pixel portati al colore più vicino della tavolozza"};
    } else if (info.vq) {
        char db[64];
        if (stats.psnr > 999) snprintf(db, sizeof db, "identica all'immagine");
        else snprintf(db, sizeof db, "PSNR %.1f dB rispetto all'immagine", stats.psnr);
        *note = FormNote{FormNote::kInfo, form_path, std::string("texture VQ ricodificata, ") + db};
    }
    return "";
}

// One picture, whatever channels the PNG gave it: grey becomes RGBA.
std::vector<uint8_t> rgba(const Image& img) {
    if (img.channels == 4) return img.pixels;
    std::vector<uint8_t> out;
    out.reserve(img.pixels.size() * 4);
    for (uint8_t v : img.pixels) out.insert(out.end(), {v, v, v, 255});
    return out;
}

bool same_pixels(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return false;
    if (a.channels == b.channels) return a.pixels == b.pixels;
    return rgba(a) == rgba(b);
}

}  // namespace

std::string format_note(const FormNote& note) {
    return (note.severity == FormNote::kWarning ? "avviso: " : "") + note.path + ": " + note.text;
}

std::string read_form(const std::string& work, const std::string& rel, std::string* text) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::u8path(join_path(work, rel)), ec))
        return "il file modificabile non c'è più (cancellato o rinominato?)";
    if (!read_text(join_path(work, rel), kMaxText, text).empty()) return "impossibile leggere il file";
    return "";
}

bool form_unedited(const std::string& work, const Node& n, const std::string& text) {
    if (hash_bytes(text.data(), text.size()) == n.form_hash) return true;
    if (n.form != FormKind::kTexture && n.form != FormKind::kFont) return false;
    std::vector<unsigned char> orig, pal;
    std::string err;
    Image before, now;
    if (!read_whole(join_path(work, original_store(n.path)), kMaxFileSize, &orig).empty() ||
        (n.has_palette && !read_whole(join_path(work, palette_store(n.path)), kMaxFileSize, &pal).empty()) ||
        png_decode((const uint8_t*)text.data(), text.size(), &now, &err) != 0)
        return false;
    int rc = n.form == FormKind::kFont
                 ? font_to_image(orig.data(), orig.size(), &before)
                 : texture_to_image(orig.data(), orig.size(), pal.empty() ? nullptr : pal.data(), pal.size(), &before, &err);
    return rc == 0 && same_pixels(before, now);
}

bool looks_like_script(const unsigned char* d, size_t n) {
    // The block as the dumper takes it, behind the words the inserter reads...
    ScriptBlock b;
    if (n < kScriptHeaderEnd || block_view(d, n, &b) != 0 || b.data < d + kScriptHeaderEnd) return false;
    // ...and more than the dumper asks: the end marker closes the table, and
    // the stanzas start in order inside the text area.
    if (read_le32(b.data + b.textStart - kEntrySize) != kEndMarker) return false;
    size_t prev = 0;
    for (size_t k = 0; k < b.stanzas; k++) {
        size_t start = read_le16(block_entry(&b, k) + kEntryStartOffset);
        if (start < prev || start * kStanzaUnit > b.textLen) return false;
        prev = start;
    }
    return true;
}

bool palette_for(const std::string& texture_name, const std::string& candidate_name, const unsigned char* candidate,
                 size_t n) {
    if (n < 4 || memcmp(candidate, "PVPL", 4) != 0) return false;
    std::string base = lower(texture_name.substr(0, texture_name.find('.')));
    return !base.empty() && lower(candidate_name.substr(0, candidate_name.find('.'))) == base;
}

void probe_form(const unsigned char* d, size_t n, const std::string& type, const std::string& name, Palette palette,
                FormProbe* out) {
    *out = FormProbe();
    if (type == "gbix.pvr" || type == "pvrt.pvr") {
        probe_texture(d, n, palette, out);
        return;
    }
    if (type.empty() && is_font_size(n) && named_font(name)) {
        probe_font(d, n, out);
        return;
    }
    if (type == "l62c") {
        if (n < kHeaderSize) return;
        if (read_be32(d + kExpandedLengthOffset) > kMaxExpanded) {
            out->note = "file L62C di oltre " + std::to_string(kMaxExpanded >> 20) + " MiB una volta espanso: non aperto";
            return;
        }
        std::vector<unsigned char> plain;
        if (l62c_expand_bytes(d, n, &plain) != 0 || !looks_like_script(plain.data(), plain.size())) return;
        probe_script(plain.data(), plain.size(), out);
        out->compressed = true;
        return;
    }
    if (type.empty() && looks_like_script(d, n)) probe_script(d, n, out);
}

std::string form_to_bytes(const std::string& work, const Node& n, const std::string& form_path, const std::string& text,
                          std::vector<unsigned char>* out, FormNote* note) {
    out->clear();
    if (n.form == FormKind::kTexture || n.form == FormKind::kFont)
        return image_to_bytes(work, n, form_path, text, out, note);
    std::string cp;
    if (!dump_text_for_insert(text, &cp)) return form_path + ": carattere che il gioco non conosce";
    std::vector<unsigned char> orig;
    std::string err = read_whole(join_path(work, original_store(n.path)), kMaxFileSize, &orig);
    if (!err.empty()) return err;
    std::vector<unsigned char> script;
    if (n.compressed) {
        if (l62c_expand_bytes(orig.data(), orig.size(), &script) != 0) return n.path + ": originale L62C illeggibile";
    } else {
        script = orig;
    }
    std::string said;
    Report rep{collect, &said};
    std::vector<unsigned char> inserted;
    int rc = scribant_insert_bytes((const unsigned char*)cp.data(), cp.size(), script.data(), script.size(), &inserted,
                                   &rep);
    if (rc != 0) {
        while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
        return form_path + ": testo non inseribile (codice " + std::to_string(rc) + ")" +
               (said.empty() ? "" : ": " + said);
    }
    if (!n.compressed) {
        *out = std::move(inserted);
        return "";
    }
    if (l62c_compress_bytes(inserted.data(), inserted.size(), out) != 0) return n.path + ": compressione non riuscita";
    std::vector<unsigned char> check;
    if (l62c_expand_bytes(out->data(), out->size(), &check) != 0 || check != inserted)
        return n.path + ": la compressione non ridà lo script";
    return "";
}
