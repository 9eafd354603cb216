// The table of editable forms, and what the workbench asks of a form
// through it.
#include "forms.h"

#include <cctype>
#include <cstring>
#include <filesystem>

#include "editable_form.h"
#include "file_io.h"
#include "hash.h"
#include "work_limits.h"

extern const EditableForm kTextureForm;
extern const EditableForm kFontForm;
extern const EditableForm kScriptForm;

namespace {

// Every editable form, in the order a file is tried: a font is told by its
// length and name, which a script could share.
const EditableForm* const kForms[] = {
    &kTextureForm,
    &kFontForm,
    &kScriptForm,
};

std::string lower(std::string s) {
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

}  // namespace

const EditableForm* form_of(FormKind k) {
    for (const EditableForm* f : kForms)
        if (f->kind == k) return f;
    return nullptr;
}

const EditableForm* form_named(const std::string& word) {
    for (const EditableForm* f : kForms)
        if (word == f->word) return f;
    return nullptr;
}

bool is_text(const Node& n) {
    const EditableForm* f = form_of(n.form);
    return f != nullptr && f->keeps_text;
}

std::string form_suffix(FormKind k) {
    const EditableForm* f = form_of(k);
    return f == nullptr ? "" : f->suffix;
}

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
    const EditableForm* f = form_of(n.form);
    return f != nullptr && f->unchanged != nullptr && f->unchanged(work, n, text);
}

bool palette_for(const std::string& texture_name, const std::string& candidate_name, const unsigned char* candidate,
                 size_t n) {
    if (n < 4 || memcmp(candidate, "PVPL", 4) != 0) return false;
    std::string base = lower(texture_name.substr(0, texture_name.find('.')));
    return !base.empty() && lower(candidate_name.substr(0, candidate_name.find('.'))) == base;
}

void probe_form(const unsigned char* d, size_t n, int type, const std::string& name, Palette palette, FormProbe* out) {
    *out = FormProbe();
    for (const EditableForm* f : kForms)
        if (f->probe(d, n, type, name, palette, out)) return;
}

Failure form_to_bytes(const std::string& work, const Node& n, const std::string& form_path, const std::string& text,
                      std::vector<unsigned char>* out, FormNote* note) {
    out->clear();
    const EditableForm* f = form_of(n.form);
    if (f == nullptr) return {form_path, "forma modificabile sconosciuta"};
    return f->to_bytes(work, n, form_path, text, out, note);
}
