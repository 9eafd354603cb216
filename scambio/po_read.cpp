#include <cstring>

#include "po.h"

namespace {

// Longest string of one entry: a text box is a few hundred bytes.
constexpr size_t kMaxString = 1u << 20;
constexpr size_t kMaxPlurals = 16;

bool is_space(char c) { return c == ' ' || c == '\t'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Reader {
public:
    Reader(const std::string& text, PoFile* out, PoError* err) : s_(text), out_(out), err_(err) {}

    PoStatus run() {
        size_t at = s_.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        int line = 0;
        while (at < s_.size()) {
            size_t end = s_.find('\n', at);
            if (end == std::string::npos) end = s_.size();
            size_t len = end - at;
            if (len > 0 && s_[at + len - 1] == '\r') len--;
            line++;
            if (!take_line(s_.substr(at, len), line)) return status_;
            at = end + 1;
        }
        if (!finish()) return status_;
        return kPoOk;
    }

private:
    enum Field { kNoField, kContext, kId, kIdPlural, kStr };

    bool fail(int line, const std::string& why, PoStatus st = kPoBad) {
        err_->line = line;
        err_->message = why;
        status_ = st;
        return false;
    }

    bool take_line(const std::string& l, int line) {
        size_t i = 0;
        while (i < l.size() && is_space(l[i])) i++;
        if (i == l.size()) return true;  // a blank line ends nothing by itself
        if (l[i] == '#') return comment(l.substr(i));
        if (l[i] == '"') {
            if (field_ == kNoField) return fail(line, "stringa fuori da ogni voce: manca msgid o msgstr prima");
            return append(l, i, line);
        }
        return keyword(l, i, line);
    }

    bool comment(const std::string& l) {
        // "#~" obsolete entries and "#|" previous strings say nothing of now.
        if (l.size() >= 2 && (l[1] == '~' || l[1] == '|')) return l[1] == '|' || obsolete();
        if (in_strings_ && !finish()) return false;
        PoMessage& m = cur_;
        auto rest = [&](size_t from) {
            std::string r = l.size() > from ? l.substr(from) : "";
            if (!r.empty() && r[0] == ' ') r.erase(0, 1);
            return r;
        };
        char kind = l.size() >= 2 ? l[1] : ' ';
        if (kind == '.') m.extracted.push_back(rest(2));
        else if (kind == ':') m.references.push_back(rest(2));
        else if (kind == ',') {
            std::string flags = rest(2);
            size_t at = 0;
            while (at <= flags.size()) {
                size_t comma = flags.find(',', at);
                if (comma == std::string::npos) comma = flags.size();
                std::string f = flags.substr(at, comma - at);
                while (!f.empty() && (is_space(f.front()) || f.front() == '\r')) f.erase(0, 1);
                while (!f.empty() && (is_space(f.back()) || f.back() == '\r')) f.pop_back();
                if (!f.empty()) m.flags.push_back(f);
                at = comma + 1;
            }
        } else {
            m.comments.push_back(rest(1));
        }
        return true;
    }

    // An obsolete entry keeps its comments and flags as live lines before
    // its "#~" ones ("# note", "#, fuzzy"): they are its own, not the next
    // entry's.
    bool obsolete() {
        if (in_strings_ && !finish()) return false;
        if (!seen_id_ && !cur_.has_context) cur_ = PoMessage();
        return true;
    }

    bool keyword(const std::string& l, size_t i, int line) {
        size_t j = i;
        while (j < l.size() && !is_space(l[j]) && l[j] != '"') j++;
        std::string word = l.substr(i, j - i);
        Field f;
        size_t index = 0;
        if (word == "msgctxt") f = kContext;
        else if (word == "msgid") f = kId;
        else if (word == "msgid_plural") f = kIdPlural;
        else if (word == "msgstr") f = kStr;
        else if (word.compare(0, 7, "msgstr[") == 0 && word.size() > 8 && word.back() == ']') {
            f = kStr;
            for (size_t k = 7; k + 1 < word.size(); k++) {
                if (word[k] < '0' || word[k] > '9' || index > kMaxPlurals)
                    return fail(line, "indice di forma plurale non valido: " + word);
                index = index * 10 + size_t(word[k] - '0');
            }
            if (index >= kMaxPlurals) return fail(line, "troppe forme plurali: al massimo " + std::to_string(kMaxPlurals));
        } else {
            return fail(line, "parola chiave sconosciuta: " + word.substr(0, 40));
        }
        // A msgctxt or msgid after the strings of an entry begins the next.
        if ((f == kContext || f == kId) && in_strings_ && !finish()) return false;
        PoMessage& m = cur_;
        if (f == kContext && (m.has_context || seen_id_)) return fail(line, "msgctxt fuori posto");
        if (f == kId && seen_id_) return fail(m.line, "voce senza msgstr");
        if (f == kIdPlural && (!seen_id_ || m.has_plural || !m.strs.empty())) return fail(line, "msgid_plural fuori posto");
        if (f == kStr) {
            if (!seen_id_) return fail(line, "msgstr senza msgid");
            bool indexed = word != "msgstr";
            if (indexed != m.has_plural) return fail(line, m.has_plural ? "dopo msgid_plural si scrive msgstr[N]" : "msgstr[N] senza msgid_plural");
            if (index != m.strs.size()) return fail(line, "forme plurali non in ordine: atteso msgstr[" + std::to_string(m.strs.size()) + "]");
            m.strs.emplace_back();
        }
        if (!in_strings_ && !seen_id_ && !m.has_context) m.line = line;
        if (f == kContext) m.has_context = true;
        if (f == kId) seen_id_ = true;
        if (f == kIdPlural) m.has_plural = true;
        field_ = f;
        in_strings_ = in_strings_ || f == kStr;
        while (j < l.size() && is_space(l[j])) j++;
        if (j == l.size() || l[j] != '"') return fail(line, "manca la stringa tra virgolette dopo " + word);
        return append(l, j, line);
    }

    std::string* target() {
        switch (field_) {
        case kContext: return &cur_.context;
        case kId: return &cur_.id;
        case kIdPlural: return &cur_.id_plural;
        default: return &cur_.strs.back();
        }
    }

    // l[i] is the opening quote of a string to add to the current field.
    bool append(const std::string& l, size_t i, int line) {
        std::string* to = target();
        size_t k = i + 1;
        for (;;) {
            if (k >= l.size()) return fail(line, "stringa non chiusa: manca la virgoletta finale");
            char c = l[k];
            if (c == '"') break;
            if (to->size() >= kMaxString)
                return fail(line, "stringa di oltre " + std::to_string(kMaxString >> 20) + " MB: non viene letta", kPoTooBig);
            if (c != '\\') {
                to->push_back(c);
                k++;
                continue;
            }
            if (++k >= l.size()) return fail(line, "stringa non chiusa: manca la virgoletta finale");
            c = l[k++];
            static const char kFrom[] = "ntr\"\\abfv?'";
            static const char kTo[] = "\n\t\r\"\\\a\b\f\v?'";
            const char* e = strchr(kFrom, c);
            if (e != nullptr && c != '\0') {
                to->push_back(kTo[e - kFrom]);
            } else if (c >= '0' && c <= '7') {
                int v = c - '0';
                for (int d = 0; d < 2 && k < l.size() && l[k] >= '0' && l[k] <= '7'; d++) v = v * 8 + (l[k++] - '0');
                if (v > 0xFF) return fail(line, "sequenza ottale oltre il byte: \\" + l.substr(k - 3, 3));
                to->push_back(char(v));
            } else if (c == 'x' && k < l.size() && hex_value(l[k]) >= 0) {
                int v = 0;
                for (int d = 0; d < 2 && k < l.size() && hex_value(l[k]) >= 0; d++) v = v * 16 + hex_value(l[k++]);
                to->push_back(char(v));
            } else {
                return fail(line, std::string("sequenza di escape sconosciuta: \\") + c);
            }
        }
        for (size_t t = k + 1; t < l.size(); t++)
            if (!is_space(l[t])) return fail(line, "testo dopo la virgoletta finale della stringa");
        return true;
    }

    // The entry read so far is complete.
    bool finish() {
        PoMessage& m = cur_;
        bool empty = !seen_id_ && !m.has_context;
        if (empty) {
            // Comments after the last entry belong to none.
            cur_ = PoMessage();
            return true;
        }
        if (!seen_id_) return fail(m.line, "voce senza msgid");
        if (m.strs.empty()) return fail(m.line, "voce senza msgstr");
        if (out_->messages.size() >= kPoMaxMessages)
            return fail(m.line, "oltre " + std::to_string(kPoMaxMessages) + " voci: il file non viene letto", kPoTooBig);
        out_->messages.push_back(std::move(m));
        cur_ = PoMessage();
        seen_id_ = false;
        in_strings_ = false;
        field_ = kNoField;
        return true;
    }

    const std::string& s_;
    PoFile* out_;
    PoError* err_;
    PoStatus status_ = kPoOk;
    PoMessage cur_;
    bool seen_id_ = false;
    bool in_strings_ = false;  // a msgstr of cur_ was read: a new keyword or comment begins the next
    Field field_ = kNoField;
};

}  // namespace

bool PoMessage::fuzzy() const {
    for (const std::string& f : flags)
        if (f == "fuzzy") return true;
    return false;
}

PoStatus po_read(const std::string& bytes, PoFile* out, PoError* err) {
    *out = PoFile();
    *err = PoError();
    if (bytes.size() > kPoMaxBytes)
        return err->message = "file PO di oltre " + std::to_string(kPoMaxBytes >> 20) + " MB: non viene letto", kPoTooBig;
    PoStatus st = Reader(bytes, out, err).run();
    if (st != kPoOk) out->messages.clear();
    return st;
}

std::string po_header_field(const PoFile& f, const std::string& name) {
    for (const PoMessage& m : f.messages) {
        if (!m.is_header() || m.strs.empty()) continue;
        const std::string& h = m.strs[0];
        size_t at = 0;
        while (at < h.size()) {
            size_t end = h.find('\n', at);
            if (end == std::string::npos) end = h.size();
            std::string line = h.substr(at, end - at);
            if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == ':') {
                std::string v = line.substr(name.size() + 1);
                while (!v.empty() && is_space(v.front())) v.erase(0, 1);
                while (!v.empty() && is_space(v.back())) v.pop_back();
                return v;
            }
            at = end + 1;
        }
    }
    return "";
}
