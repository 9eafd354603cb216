// Gettext PO files: what the translation tools read and write, read back
// the way they write it, and written the way they read it.
#ifndef VEST_SCAMBIO_PO_H
#define VEST_SCAMBIO_PO_H

#include <cstddef>
#include <string>
#include <vector>

struct PoMessage {
    std::vector<std::string> comments;   // "# " lines of the translator, without "# "
    std::vector<std::string> extracted;  // "#." lines of the program that wrote the file
    std::vector<std::string> references; // "#:" lines, as written
    std::vector<std::string> flags;      // "#," items, one each ("fuzzy", "max-length:30")
    bool has_context = false;
    std::string context;  // msgctxt
    std::string id;       // msgid
    bool has_plural = false;
    std::string id_plural;
    std::vector<std::string> strs;  // msgstr, or msgstr[0], msgstr[1], ...
    int line = 0;  // the line of its msgctxt or msgid, from 1

    bool fuzzy() const;
    // The header entry: no context, an empty msgid.
    bool is_header() const { return !has_context && id.empty(); }
};

struct PoFile {
    std::vector<PoMessage> messages;  // in file order, the header among them
};

enum PoStatus {
    kPoOk = 0,
    kPoBad,     // not a PO file as the gettext tools write one
    kPoTooBig,  // beyond the bounds below
};

struct PoError {
    int line = 0;  // from 1; 0 for the file as a whole
    std::string message;  // Italian
};

// Bounds on what is read: far beyond any file of a game's texts.
constexpr size_t kPoMaxBytes = 64u << 20;
constexpr size_t kPoMaxMessages = 1000000;

// Reads a PO file (UTF-8, optional byte-order mark, LF or CR LF).  Obsolete
// entries ("#~") and previous strings ("#|") are passed over.
// @return kPoOk, or the fault with *err telling where and why.
PoStatus po_read(const std::string& bytes, PoFile* out, PoError* err);

// The file's text: each entry after a blank line, multi-line strings split
// after each line feed as the gettext tools split them.
std::string po_write(const PoFile& f);

// A value of the header entry's msgstr ("Content-Type"): "" when absent.
std::string po_header_field(const PoFile& f, const std::string& name);

#endif
