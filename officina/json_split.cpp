#include "json_split.h"

#include <cstring>
#include <utility>
#include <vector>

// Why the parts read as the whole does.  The scan below cuts an object's
// text into P "[" s1 "," ... "," sn "]" Q, where the brackets are those of
// the value of the one key of that object spelled key, and lets the parser
// read the rest R = P "[]" Q and each element si on its own.  If R
// parses, the scan lexed P and Q as the parser does: outside a string a
// valid text has no '"' or '\\', nor a NUL (where the parser sees the end
// of its input, so that an si would parse with one after it: the scan
// refuses it), and inside one a '\\' takes the next byte with it ("\u"
// continues with hex digits only), so the scan's strings, depths and keys
// are the parser's, and "[]" in R is the empty array under key, the only
// key of the object that means key (an object with a key written with an
// escape is not cut, since it could mean key too).  If moreover every si parses
// as one value, the text is R with that array holding those values: valid,
// and with the same meaning.  An si must begin with '{', or a byte order
// mark that the parser skips at the start of its input only would pass in
// an element.  The same holds for an si cut in turn.  Whatever fails here
// (the scan, R or some si) is for the caller to leave to json::parse of
// the whole text, which then refuses it with its own message, so that a
// refusal never depends on the parts or the threads.
//
// Why guessed elements cut as the scan does.  guess_elements takes for
// "[" the first '[' after a "key": and for the elements' beginnings the
// braces that open lines indented as the first element's line.  Each
// guess is then held to what the scan would see there: from the brace on,
// the scan of cut_array reaches depth 0 (the object closes, as lexed from
// outside a string), and only spaces and one comma lie between that and
// the next guess, or spaces and "]" after the last.  Then the scan of the
// whole text, once it is at the guessed "[" at depth 1 inside the array,
// sees those same objects and commas at depth 2 and the same "]"; and the
// scan of R alone finding its array under key at that very "[" means the
// scan of the whole text gets there too, and reads Q after it as in R.
// The cut is the scan's, so the argument above holds for it.  A guess that
// fails a check (a brace that begins no element, elements sharing a line,
// a text on one line) only sends the text to the scan.

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

size_t skip_space(std::string_view s, size_t i, size_t to) {
    while (i < to && is_space(s[i])) i++;
    return i;
}

// The bytes the scan stops at outside a string.
struct Marks {
    bool is[256] = {};
    Marks() {
        for (unsigned char c : std::string("\"{}[],")) is[c] = true;
        is[0] = true;
    }
};

}  // namespace

bool cut_array(std::string_view s, size_t from, size_t to, const char* key, ArrayCut* cut,
               const std::function<void(std::pair<size_t, size_t>)>& on_element) {
    *cut = ArrayCut();
    if (to > s.size() || from > to) return false;
    size_t i = skip_space(s, from, to);
    if (i == to || s[i] != '{') return false;
    const size_t key_size = strlen(key);
    int depth = 0;  // open '{' and '['
    bool inside = false, found = false;
    size_t start = 0;
    static const Marks marks;
    while (i < to) {
        const char c = s[i];
        if (!marks.is[(unsigned char)c]) {
            i++;
            continue;
        }
        if (c == '\0') return false;
        if (c == '"') {
            // The closing quote is the first one after an even run of
            // backslashes: each pair stands for one, an odd one escapes it.
            size_t end = i + 1;
            while (true) {
                const void* quote = memchr(s.data() + end, '"', to - end);
                if (quote == nullptr) return false;
                end = (size_t)((const char*)quote - s.data());
                size_t run = 0;
                while (s[end - 1 - run] == '\\') run++;
                if (run % 2 == 0) break;
                end++;
            }
            end++;
            const size_t after = depth == 1 ? skip_space(s, end, to) : end;
            if (depth == 1 && after < to && s[after] == ':') {
                if (memchr(s.data() + i + 1, '\\', end - i - 2) != nullptr) return false;
                if (end - i - 2 == key_size && s.compare(i + 1, key_size, key) == 0) {
                    // A second one: which of the two counts is the parser's business.
                    if (found) return false;
                    found = true;
                    const size_t open = skip_space(s, after + 1, to);
                    if (open == to || s[open] != '[') return false;
                    cut->open = open;
                    inside = true;
                    depth = 2;
                    start = open + 1;
                    i = open + 1;
                    continue;
                }
            }
            i = end;
            continue;
        }
        if (c == '{' || c == '[') {
            depth++;
        } else if (c == '}' || c == ']') {
            if (inside && depth == 2) {
                if (c != ']') return false;
                if (!cut->elements.empty() || skip_space(s, start, to) != i) {
                    cut->elements.emplace_back(start, i);
                    if (on_element) on_element(cut->elements.back());
                }
                cut->close = i;
                inside = false;
            }
            if (--depth == 0) {
                cut->end = i + 1;
                break;
            }
        } else if (c == ',' && inside && depth == 2) {
            cut->elements.emplace_back(start, i);
            if (on_element) on_element(cut->elements.back());
            start = i + 1;
        }
        i++;
    }
    return found && !inside && depth == 0;
}

bool guess_elements(std::string_view s, const char* key, size_t* open, std::vector<size_t>* starts) {
    starts->clear();
    const size_t at = s.find("\"" + std::string(key) + "\"");
    if (at == std::string_view::npos) return false;
    size_t i = skip_space(s, at + strlen(key) + 2, s.size());
    if (i == s.size() || s[i] != ':') return false;
    i = skip_space(s, i + 1, s.size());
    if (i == s.size() || s[i] != '[') return false;
    *open = i;
    const size_t first = skip_space(s, i + 1, s.size());
    const size_t line = s.rfind('\n', first);
    if (first == s.size() || s[first] != '{' || line == std::string_view::npos || line < i) return false;
    // The first element's line up to its brace, then every other line so.
    const std::string_view head = s.substr(line, first + 1 - line);
    starts->push_back(first);
    for (const char* p = s.data() + first + 1; (p = static_cast<const char*>(memchr(p, '{', s.data() + s.size() - p))) != nullptr; p++) {
        const size_t brace = (size_t)(p - s.data());
        if (brace + 1 >= head.size() && s.compare(brace + 1 - head.size(), head.size(), head) == 0) starts->push_back(brace);
    }
    return true;
}

bool ends_before(std::string_view s, size_t end, size_t next, size_t* close) {
    if (end == 0 || end > s.size()) return false;
    const size_t i = skip_space(s, end, s.size());
    if (i == s.size()) return false;
    if (next == std::string_view::npos) {
        *close = i;
        return s[i] == ']';
    }
    return s[i] == ',' && skip_space(s, i + 1, s.size()) == next;
}

std::string without_elements(std::string_view s, size_t from, size_t to, const ArrayCut& cut) {
    std::string out(s.substr(from, cut.open + 1 - from));
    out += s.substr(cut.close, to - cut.close);
    return out;
}

size_t object_start(std::string_view s, std::pair<size_t, size_t> element) {
    const size_t from = skip_space(s, element.first, element.second);
    return from == element.second || s[from] != '{' ? std::string_view::npos : from;
}

bool parse_element(std::string_view s, std::pair<size_t, size_t> element, json* out) {
    const size_t from = object_start(s, element);
    if (from == std::string_view::npos) return false;
    *out = json::parse(s.data() + from, s.data() + element.second, nullptr, false);
    return !out->is_discarded();
}
