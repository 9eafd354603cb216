#include "po.h"

namespace {

// One piece of a string between quotes, escaped as msgfmt reads it.
void quoted(const std::string& s, size_t from, size_t to, std::string* out) {
    *out += '"';
    for (size_t i = from; i < to; i++) {
        unsigned char c = (unsigned char)s[i];
        switch (c) {
        case '\n': *out += "\\n"; break;
        case '\t': *out += "\\t"; break;
        case '\r': *out += "\\r"; break;
        case '"': *out += "\\\""; break;
        case '\\': *out += "\\\\"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                static const char kOct[] = "01234567";
                *out += '\\';
                *out += kOct[c >> 6];
                *out += kOct[(c >> 3) & 7];
                *out += kOct[c & 7];
            } else {
                *out += (char)c;
            }
        }
    }
    *out += "\"\n";
}

// keyword "text": a text with inner line feeds as "" and one line after
// each line feed, as the gettext tools write it.
void field(const char* keyword, const std::string& s, std::string* out) {
    *out += keyword;
    *out += ' ';
    size_t nl = s.find('\n');
    if (nl == std::string::npos || nl + 1 == s.size()) {
        quoted(s, 0, s.size(), out);
        return;
    }
    *out += "\"\"\n";
    size_t at = 0;
    while (at < s.size()) {
        size_t end = s.find('\n', at);
        end = end == std::string::npos ? s.size() : end + 1;
        quoted(s, at, end, out);
        at = end;
    }
}

// One comment line per line of each comment: a line end inside one would
// end the comment there and leave the rest as no PO line at all.
void comments(const char* mark, const std::vector<std::string>& lines, std::string* out) {
    for (const std::string& c : lines) {
        size_t at = 0;
        do {
            size_t end = c.find('\n', at);
            if (end == std::string::npos) end = c.size();
            std::string line = c.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            *out += mark;
            if (!line.empty()) *out += ' ' + line;
            *out += '\n';
            at = end + 1;
        } while (at <= c.size());
    }
}

}  // namespace

std::string po_write(const PoFile& f) {
    std::string out;
    for (const PoMessage& m : f.messages) {
        if (!out.empty()) out += '\n';
        comments("#", m.comments, &out);
        comments("#.", m.extracted, &out);
        comments("#:", m.references, &out);
        if (!m.flags.empty()) {
            out += "#, ";
            for (size_t i = 0; i < m.flags.size(); i++) out += (i > 0 ? ", " : "") + m.flags[i];
            out += '\n';
        }
        if (m.has_context) field("msgctxt", m.context, &out);
        field("msgid", m.id, &out);
        if (m.has_plural) {
            field("msgid_plural", m.id_plural, &out);
            for (size_t i = 0; i < m.strs.size(); i++) field(("msgstr[" + std::to_string(i) + "]").c_str(), m.strs[i], &out);
        } else {
            field("msgstr", m.strs.empty() ? std::string() : m.strs[0], &out);
        }
    }
    return out;
}
