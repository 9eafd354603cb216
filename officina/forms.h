// The editable forms: a script file (or the script an L62C file expands to)
// as its dump text in UTF-8, a texture or a font as a PNG; each offered only
// when the unedited form goes back to the very same bytes.  Each form is a
// row of the table in forms.cpp (see editable_form.h).
#ifndef OFFICINA_FORMS_H
#define OFFICINA_FORMS_H

#include <string>
#include <vector>

#include "failure.h"
#include "work_tree.h"

struct FormProbe {
    FormKind kind = FormKind::kNone;
    bool compressed = false;
    std::string text;  // the editable form's bytes as written: UTF-8 dump text or PNG file
    std::string note;  // why there is none, for a file that looked like one
    std::string warning;  // what is wrong with a file opened all the same
};

// What the way back says of a form besides success or failure.
struct FormNote {
    enum Severity { kNone, kInfo, kWarning } severity = kNone;
    std::string path;  // the form, under the work folder
    std::string text;
};
// "avviso: PATH: TEXT" for a warning, "PATH: TEXT" otherwise.
std::string format_note(const FormNote& note);

// A palette file (PVPL) beside a texture: the bytes it was shown with.
struct Palette {
    const unsigned char* data = nullptr;
    size_t size = 0;
};

// Tries the forms for the n bytes of a file of Arcolet's content type type;
// name decides whether a file of a font's length is taken for one; a
// palette texture is shown in the colours of palette when one is given.
void probe_form(const unsigned char* d, size_t n, int type, const std::string& name, Palette palette,
                FormProbe* out);

// The palette a texture is shown with: a PVPL file whose name begins like
// the texture's, up to the first dot.  @return whether name and candidate
// go together.
bool palette_for(const std::string& texture_name, const std::string& candidate_name, const unsigned char* candidate,
                 size_t n);

// The edited form back to the file's bytes: for a text Windows-1252, the
// inserter into the untranslated script kept in the work folder, L62C
// compression when the original was compressed; for an image the texture
// or font in the original's formats.
// @return no failure, or an Italian one naming form_path (and the line,
// where known), the node or, with no path, the game file.
// *note: for a palette texture, how many pixels took the nearest colour of
// the palette (a warning when any did), for a VQ texture how close its new
// codebook comes; may be null.
Failure form_to_bytes(const std::string& work, const Node& n, const std::string& form_path, const std::string& text,
                      std::vector<unsigned char>* out, FormNote* note);

// Reads the editable form rel (under work) as the translator left it.
// @return "" or an Italian message, for the caller to put after rel.
std::string read_form(const std::string& work, const std::string& rel, std::string* text);

// Whether text, the editable form of n as it is now, stands for the
// unedited file: the bytes written by apri, or for an image the same
// pixels however an editor saved them again.
bool form_unedited(const std::string& work, const Node& n, const std::string& text);

#endif
