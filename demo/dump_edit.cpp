#include "dump_edit.h"

#include <algorithm>

#include "game_letters.h"

namespace demo {

namespace {

const std::string kStanzaStart = "\n<stanza label=\"";
const std::string kStanzaEnd = "\n</stanza>";
const std::string kZero = "{00}";

struct Span {
    size_t from, to;  // stanza content, between the start tag and "\n</stanza>"
};

std::vector<Span> stanzaSpans(const std::string& dump) {
    std::vector<Span> spans;
    size_t at = 0;
    for (;;) {
        size_t start = dump.find(kStanzaStart, at);
        if (start == std::string::npos) break;
        size_t open = dump.find('>', start + kStanzaStart.size());
        if (open == std::string::npos) break;
        size_t end = dump.find(kStanzaEnd, open);
        if (end == std::string::npos) break;
        spans.push_back(Span{open + 1, end});
        at = end + kStanzaEnd.size();
    }
    return spans;
}

// A plain line: characters that stand for themselves in the dump text, one
// script byte each.  Markup characters would need their escaped forms.
bool isPlainLine(const std::string& s) {
    for (char ch : s) {
        unsigned char c = (unsigned char)ch;
        if (c < 0x20 || c == '<' || c == '{' || c == '}') return false;
    }
    return true;
}

// Which characters of [from, to) are plain text: not part of an element,
// a ref or ptr mark, or a braced code, so that a line is never matched
// inside markup ("ef" in "<ref", "00" in "{00}").
std::vector<bool> plainText(const std::string& dump, size_t from, size_t to) {
    std::vector<bool> plain(to - from, true);
    for (size_t i = from; i < to;) {
        size_t end = i + 1;
        char c = dump[i];
        if (c == '<') {
            size_t close = dump.find('>', i);
            end = close == std::string::npos || close >= to ? to : close + 1;
        } else if (c == '{' && i + 1 < to && dump[i + 1] != '{') {
            size_t close = dump.find('}', i);
            end = close == std::string::npos || close >= to ? to : close + 1;
        } else if ((c == '{' || c == '}') && i + 1 < to && dump[i + 1] == c) {
            end = i + 2;
        } else {
            i++;
            continue;
        }
        for (size_t k = i; k < end; k++) plain[k - from] = false;
        i = end;
    }
    return plain;
}

bool allPlain(const std::vector<bool>& plain, size_t at, size_t n) {
    for (size_t k = at; k < at + n; k++)
        if (!plain[k]) return false;
    return true;
}

struct Replacement {
    size_t at, length;
    std::string text;
};

}  // namespace

std::vector<size_t> stanzaEnds(const std::string& dump) {
    std::vector<size_t> ends;
    for (const Span& s : stanzaSpans(dump)) ends.push_back(s.to);
    return ends;
}

EditResult translateDump(const std::string& dump, const Translation* lines, size_t count, std::string& edited,
                         std::vector<long>& growth, size_t& failed) {
    const std::vector<Span> spans = stanzaSpans(dump);
    growth.assign(spans.size(), 0);
    edited.clear();
    std::vector<std::vector<bool>> plain;
    for (const Span& sp : spans) plain.push_back(plainText(dump, sp.from, sp.to));
    std::vector<Replacement> todo;
    for (size_t i = 0; i < count; i++) {
        failed = i;
        const std::string english = lines[i].english;
        std::string italian;
        if (english.empty() || !isPlainLine(english) || !toDumpText(lines[i].italian, italian) ||
            !isPlainLine(italian))
            return kBadLetter;
        size_t found = 0, where = 0, stanza = 0;
        for (size_t k = 0; k < spans.size(); k++) {
            for (size_t at = dump.find(english, spans[k].from);
                 at != std::string::npos && at + english.size() <= spans[k].to; at = dump.find(english, at + 1)) {
                if (!allPlain(plain[k], at - spans[k].from, english.size())) continue;
                found++;
                where = at;
                stanza = k;
            }
        }
        if (found == 0) return kLineMissing;
        if (found > 1) return kLineRepeated;
        todo.push_back(Replacement{where, english.size(), lines[i].italian});
        growth[stanza] += long(italian.size()) - long(english.size());
    }
    std::sort(todo.begin(), todo.end(), [](const Replacement& a, const Replacement& b) { return a.at < b.at; });
    size_t at = 0;
    for (const Replacement& r : todo) {
        if (r.at < at) {  // two English lines overlap: the text is ambiguous
            edited.clear();
            return kLineRepeated;
        }
        edited.append(dump, at, r.at - at);
        edited += r.text;
        at = r.at + r.length;
    }
    edited.append(dump, at, std::string::npos);
    return kEdited;
}

std::string withPadding(const std::string& edited, const std::vector<size_t>& zeros) {
    std::string out;
    size_t at = 0, i = 0;
    for (size_t end : stanzaEnds(edited)) {
        out.append(edited, at, end - at);
        for (size_t z = 0; i < zeros.size() && z < zeros[i]; z++) out += kZero;
        at = end;
        i++;
    }
    out.append(edited, at, std::string::npos);
    return out;
}

}  // namespace demo
