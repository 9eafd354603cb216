#include "forms.h"

#include <cstdarg>
#include <cstdio>

#include "cp1252.h"
#include "file_io.h"
#include "l62c_bytes.h"
#include "limits.h"
#include "script_bytes.h"
#include "vest/bytes.h"

namespace {

// Offsets the inserter reads in every script file.
const size_t kScriptHeaderEnd = 236;
const size_t kBlockSizeAt = 120, kBlockOffsetAt = 124;
const size_t kL62cHeader = 16;

// Collects what the inserter prints.
int collect(void* ctx, const char* fmt, va_list ap) {
    char buf[1024];
    int k = vsnprintf(buf, sizeof buf, fmt, ap);
    *static_cast<std::string*>(ctx) += buf;
    return k;
}

std::string line_col(const std::string& text, size_t at) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < at && i < text.size(); i++) {
        if (text[i] == '\n') {
            line++;
            col = 1;
        } else if (((unsigned char)text[i] & 0xC0) != 0x80) {
            col++;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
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

}  // namespace

bool looks_like_script(const unsigned char* d, size_t n) {
    if (n < kScriptHeaderEnd) return false;
    uint64_t size = read_le32(d + kBlockSizeAt), at = read_le32(d + kBlockOffsetAt);
    if (size < 8 || at > n || size > n - at || at < kScriptHeaderEnd) return false;
    const unsigned char* b = d + at;
    uint32_t head = read_le32(b);
    if (head < 8 || head % 4 != 0 || head > size || read_le32(b + head - 4) != 0xFFFFFFFFu) return false;
    uint32_t prev = 0;
    for (uint32_t e = 4; e + 4 < head; e += 4) {
        uint32_t start = read_le16(b + e + 2);
        if (start < prev || (uint64_t)start * 8 > size - head) return false;
        prev = start;
    }
    return true;
}

void probe_form(const unsigned char* d, size_t n, const std::string& type, FormProbe* out) {
    *out = FormProbe();
    if (type == "l62c") {
        if (n < kL62cHeader || read_be32(d + 12) > kMaxExpanded) return;
        std::vector<unsigned char> plain;
        if (l62c_expand_bytes(d, n, &plain) != 0 || !looks_like_script(plain.data(), plain.size())) return;
        probe_script(plain.data(), plain.size(), out);
        out->compressed = true;
        return;
    }
    if (type.empty() && looks_like_script(d, n)) probe_script(d, n, out);
}

std::string form_to_bytes(const std::string& work, const Node& n, const std::string& form_path, const std::string& text,
                          std::vector<unsigned char>* out) {
    out->clear();
    std::string utf8 = text;
    if (utf8.compare(0, 3, "\xEF\xBB\xBF") == 0) utf8.erase(0, 3);
    std::string cp;
    size_t bad = 0;
    if (!utf8_to_cp1252(utf8, &cp, &bad))
        return form_path + ":" + line_col(utf8, bad) + ": carattere che il gioco non conosce";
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
