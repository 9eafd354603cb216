// The script text form: a script file, or the script an L62C file expands
// to, as its dump text in UTF-8; taken back through the inserter into the
// untranslated script kept aside, and compressed again when it was.
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "check_dump.h"
#include "cp1252.h"
#include "editable_form.h"
#include "file_io.h"
#include "l62c_bytes.h"
#include "l62c_layout.h"
#include "work_limits.h"
#include "member_type.h"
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

// A script file as the dumper reads it: the block inside the file, its
// stanza table in order.  Cheap; the round trip decides.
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

bool probe(const unsigned char* d, size_t n, int type, const std::string&, Palette, FormProbe* out) {
    if (type == kTypeL62c) {
        if (n < kHeaderSize) return true;
        if (read_be32(d + kExpandedLengthOffset) > kMaxExpanded) {
            out->note = "file L62C di oltre " + std::to_string(kMaxExpanded >> 20) + " MiB una volta espanso: non aperto";
            return true;
        }
        std::vector<unsigned char> plain;
        if (l62c_expand_bytes(d, n, &plain) != 0 || !looks_like_script(plain.data(), plain.size())) return true;
        probe_script(plain.data(), plain.size(), out);
        out->compressed = true;
        return true;
    }
    if (type != kTypeUnknown || !looks_like_script(d, n)) return false;
    probe_script(d, n, out);
    return true;
}

Failure to_bytes(const std::string& work, const Node& n, const std::string& form_path, const std::string& text,
                 std::vector<unsigned char>* out, FormNote*) {
    std::string cp;
    if (!dump_text_for_insert(text, &cp)) return {form_path, "carattere che il gioco non conosce"};
    std::vector<unsigned char> orig;
    std::string err = read_whole(join_path(work, original_store(n.path)), kMaxFileSize, &orig);
    if (!err.empty()) return {"", err};
    std::vector<unsigned char> script;
    if (n.compressed) {
        if (l62c_expand_bytes(orig.data(), orig.size(), &script) != 0) return {n.path, "originale L62C illeggibile"};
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
        return {form_path, "testo non inseribile (codice " + std::to_string(rc) + ")" + (said.empty() ? "" : ": " + said)};
    }
    if (!n.compressed) {
        *out = std::move(inserted);
        return {};
    }
    if (l62c_compress_bytes(inserted.data(), inserted.size(), out) != 0) return {n.path, "compressione non riuscita"};
    std::vector<unsigned char> check;
    if (l62c_expand_bytes(out->data(), out->size(), &check) != 0 || check != inserted)
        return {n.path, "la compressione non ridà lo script"};
    return {};
}

}  // namespace

extern const EditableForm kScriptForm = {FormKind::kScript, "testo", ".txt", false, true, true, false,
                                         probe, to_bytes, nullptr};
