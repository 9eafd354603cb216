#include "json_split.h"

#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

#include "parallel.h"

// Why the parts read as the whole does.  The scan below cuts the text into
// P "[" s1 "," ... "," sn "]" Q, where the brackets are those of the value
// of the one key of the top object spelled key, and lets the parser read the
// rest R = P "[]" Q and each element si on its own.  If R parses, the scan
// lexed P and Q as the parser does: outside a string a valid text has no
// '"' or '\\', and inside one a '\\' takes the next byte with it ("\u"
// continues with hex digits only), so the scan's strings, depths and keys
// are the parser's, and "[]" in R is the empty array under key, the only
// key of the top object that means key (a top key written with an escape
// is not split, since it could mean key too).  If moreover every si parses
// as one value, the text is R with that array holding those values: valid,
// and with the same meaning.  An si must begin with '{', or a byte order
// mark that the parser skips at the start of its input only would pass in
// an element.  Whatever fails here (the scan, R or some si) is left to
// json::parse of the whole text, which then refuses it with its own
// message, so a refusal never depends on the parts or the threads.

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

size_t skip_space(const std::string& s, size_t i) {
    while (i < s.size() && is_space(s[i])) i++;
    return i;
}

// The bytes the scan stops at outside a string.
struct Marks {
    bool is[256] = {};
    Marks() {
        for (unsigned char c : std::string("\"{}[],")) is[c] = true;
    }
};

struct Cut {
    size_t open = 0, close = 0;                        // the array's brackets
    std::vector<std::pair<size_t, size_t>> elements;  // [begin, end) of each
};

// The cut of the text, or false when it does not have the shape above.
bool find_cut(const std::string& s, const char* key, Cut* cut) {
    size_t i = skip_space(s, 0);
    if (i == s.size() || s[i] != '{') return false;
    const size_t key_size = strlen(key);
    int depth = 0;  // open '{' and '['
    bool inside = false, found = false;
    size_t start = 0;
    static const Marks marks;
    while (i < s.size()) {
        const char c = s[i];
        if (!marks.is[(unsigned char)c]) {
            i++;
            continue;
        }
        if (c == '"') {
            // The closing quote is the first one after an even run of
            // backslashes: each pair stands for one, an odd one escapes it.
            size_t end = i + 1;
            while (true) {
                const void* quote = memchr(s.data() + end, '"', s.size() - end);
                if (quote == nullptr) return false;
                end = (size_t)((const char*)quote - s.data());
                size_t run = 0;
                while (s[end - 1 - run] == '\\') run++;
                if (run % 2 == 0) break;
                end++;
            }
            end++;
            const size_t after = depth == 1 ? skip_space(s, end) : end;
            if (depth == 1 && after < s.size() && s[after] == ':') {
                if (memchr(s.data() + i + 1, '\\', end - i - 2) != nullptr) return false;
                if (end - i - 2 == key_size && s.compare(i + 1, key_size, key) == 0) {
                    // A second one: which of the two counts is the parser's business.
                    if (found) return false;
                    found = true;
                    const size_t open = skip_space(s, after + 1);
                    if (open == s.size() || s[open] != '[') return false;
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
                if (!cut->elements.empty() || skip_space(s, start) != i) cut->elements.emplace_back(start, i);
                cut->close = i;
                inside = false;
            }
            if (--depth == 0) break;
        } else if (c == ',' && inside && depth == 2) {
            cut->elements.emplace_back(start, i);
            start = i + 1;
        }
        i++;
    }
    return found && !inside && depth == 0;
}

}  // namespace

json parse_split(const std::string& text, const char* key, unsigned threads, const std::function<void(size_t)>& begin,
                 const std::function<void(size_t, const json&)>& take) {
    Cut cut;
    if (find_cut(text, key, &cut)) {
        const size_t n = cut.elements.size();
        begin(n);
        std::atomic<bool> failed{false};
        for_each_index(n, threads, [&](size_t k) {
            const size_t from = skip_space(text, cut.elements[k].first), to = cut.elements[k].second;
            if (failed || from == to || text[from] != '{') {
                failed = true;
                return;
            }
            try {
                // Parsed, taken and let go on this thread, so that no thread
                // waits for another's memory.
                json value = json::parse(text.begin() + (long)from, text.begin() + (long)to, nullptr, false);
                if (value.is_discarded()) failed = true;
                else take(k, value);
            } catch (const std::exception&) {
                failed = true;  // memory ran out: the whole parse says so
            }
        });
        if (!failed) {
            json rest = json::parse(text.substr(0, cut.open + 1) + text.substr(cut.close), nullptr, false);
            const auto at = rest.is_object() ? rest.find(key) : rest.end();
            if (at != rest.end() && at->is_array() && at->empty()) return rest;
        }
    }
    json whole = json::parse(text);
    const auto at = whole.is_object() ? whole.find(key) : whole.end();
    if (at != whole.end() && at->is_array()) {
        begin(at->size());
        for_each_index(at->size(), threads, [&](size_t k) { take(k, (*at)[k]); });
        at->clear();
    }
    return whole;
}
