// An editable form: how a file of the game is shown to the translator and
// taken back.  Each form is a file of its own (form_script.cpp,
// form_texture.cpp, form_font.cpp) and one row of the table in forms.cpp;
// the rest of the workbench asks the table.
#ifndef OFFICINA_EDITABLE_FORM_H
#define OFFICINA_EDITABLE_FORM_H

#include <string>
#include <vector>

#include "failure.h"
#include "forms.h"
#include "work_tree.h"

struct EditableForm {
    FormKind kind;
    const char* word;    // the manifest's word for it
    const char* suffix;  // of the editable file, after the original's name
    bool image;          // counted and compared as a picture
    bool keeps_text;     // the untranslated text is kept aside and checked against
    bool compressible;   // may stand for a compressed original
    bool palette;        // may be shown through a palette file kept aside
    // Recognise and open: whether the n bytes of a file of Arcolet's
    // content type `type`, named name, are this form's to try; if so *out
    // holds the form, or the note why there is none.
    bool (*probe)(const unsigned char* d, size_t n, int type, const std::string& name, Palette palette, FormProbe* out);
    // Rebuild: the edited form (text, read from form_path) back to the
    // file's bytes; *note as for form_to_bytes.
    Failure (*to_bytes)(const std::string& work, const Node& n, const std::string& form_path, const std::string& text,
                        std::vector<unsigned char>* out, FormNote* note);
    // Read back: whether text, no longer the bytes apri wrote, still
    // stands for the unedited file.  Null: only those bytes do.
    bool (*unchanged)(const std::string& work, const Node& n, const std::string& text);
};

// The row of k; null for FormKind::kNone.
const EditableForm* form_of(FormKind k);
// The row the manifest calls word; null for none.
const EditableForm* form_named(const std::string& word);
// Whether n is shown as a text the checks read against the untranslated one.
bool is_text(const Node& n);

#endif
