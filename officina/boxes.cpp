#include "boxes.h"

#include <map>

namespace {

bool begins(const std::string& s, size_t at, size_t end, const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    return end - at >= n && s.compare(at, n, prefix) == 0;
}

// The digits of num="NNNN" or label="NNNN" from at on.
std::string quoted_value(const std::string& s, size_t at, size_t end) {
    size_t q = s.find('"', at);
    if (q == std::string::npos || q >= end) return "";
    size_t r = s.find('"', q + 1);
    if (r == std::string::npos || r >= end) return "";
    return s.substr(q + 1, r - q - 1);
}

int line_count(const std::string& text) {
    int n = 1;
    for (char c : text) n += c == '\n';
    return n;
}

}  // namespace

std::string lf_only(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

BoxScan scan_boxes(const std::string& s) {
    BoxScan out;
    size_t at = s.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    bool eol_known = false, open = false, selection = false;
    std::map<std::string, int> seen_labels;
    std::string stanza, speaker;
    int number = 0, line = 0;
    size_t prev_content_end = 0;  // where the previous line's text ends, before its line end
    TextBox box;
    while (at < s.size()) {
        size_t nl = s.find('\n', at);
        size_t next = nl == std::string::npos ? s.size() : nl + 1;
        size_t end = nl == std::string::npos ? s.size() : (nl > at && s[nl - 1] == '\r' ? nl - 1 : nl);
        line++;
        if (!eol_known && nl != std::string::npos) {
            out.eol = end < nl ? "\r\n" : "\n";
            eol_known = true;
        }
        if (begins(s, at, end, "</text>")) {
            if (open) {
                box.end = prev_content_end < box.begin ? box.begin : prev_content_end;
                box.text = lf_only(s.substr(box.begin, box.end - box.begin));
                if (box.choices > 0) box.choices = line_count(box.text);
                out.boxes.push_back(box);
                open = false;
            } else {
                out.balanced = false;
            }
        } else if (begins(s, at, end, "<text>")) {
            if (open) out.balanced = false;
            open = true;
            box = TextBox();
            box.stanza = stanza;
            box.number = ++number;
            box.begin = at + 6;
            box.line = line;
            box.speaker = speaker;
            box.choices = selection ? 1 : 0;
            selection = false;
        } else if (!open && begins(s, at, end, "<stanza label=")) {
            std::string label = quoted_value(s, at, end);
            int k = ++seen_labels[label];
            stanza = k == 1 ? label : label + "~" + std::to_string(k);
            number = 0;
            speaker.clear();
            selection = false;
        } else if (!open && begins(s, at, end, "<portrait num=")) {
            speaker = quoted_value(s, at, end);
        } else if (!open && begins(s, at, end, "<selection ")) {
            selection = true;
        }
        prev_content_end = end;
        at = next;
    }
    if (open) out.balanced = false;
    return out;
}

bool same_boxes(const BoxScan& a, const BoxScan& b) {
    if (a.boxes.size() != b.boxes.size() || !a.balanced || !b.balanced) return false;
    for (size_t i = 0; i < a.boxes.size(); i++)
        if (a.boxes[i].key() != b.boxes[i].key()) return false;
    return true;
}

namespace {

struct Element {
    size_t at;
    std::string text;
};

std::vector<Element> elements_of(const std::string& t) {
    std::vector<Element> out;
    for (size_t i = 0; i < t.size();) {
        char c = t[i];
        char n = i + 1 < t.size() ? t[i + 1] : '\0';
        if ((c == '<' && n == ';') || (c == '{' && n == '{') || (c == '}' && n == '}')) {
            i += 2;
        } else if (c == '<') {
            size_t close = t.find_first_of(">\n", i);
            size_t len = close == std::string::npos ? t.size() - i : close - i + (t[close] == '>');
            out.push_back({i, t.substr(i, len)});
            i += len;
        } else if (c == '{' || c == '}') {
            size_t len = c == '{' && i + 3 < t.size() && t[i + 3] == '}' ? 4 : 1;
            out.push_back({i, t.substr(i, len)});
            i += len;
        } else {
            i++;
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> box_elements(const std::string& t) {
    std::vector<std::string> out;
    for (const Element& e : elements_of(t)) out.push_back(e.text);
    return out;
}

std::string element_difference(const std::string& original, const std::string& translation) {
    std::map<std::string, int> want, have;
    const std::vector<Element> found = elements_of(translation);
    for (const std::string& e : box_elements(original)) want[e]++;
    for (const Element& e : found) have[e.text]++;
    for (const auto& w : want) {
        int h = have.count(w.first) ? have[w.first] : 0;
        if (h < w.second)
            return "manca " + w.first + " dell'originale" +
                   (w.second > 1 ? " (l'originale ne ha " + std::to_string(w.second) + ", qui " + std::to_string(h) + ")" : "");
    }
    for (const auto& h : have) {
        auto w = want.find(h.first);
        if (w == want.end()) return h.first + " non è nell'originale: elementi e codici vanno lasciati come sono";
        if (h.second > w->second)
            return h.first + " ripetuto: l'originale ne ha " + std::to_string(w->second) + ", qui " + std::to_string(h.second);
    }
    // Every element stands at the start of a line, as the game's codes are
    // read; a code {NN} may stand anywhere.
    for (const Element& e : found)
        if (e.text[0] == '<' && (e.at == 0 || translation[e.at - 1] != '\n'))
            return e.text + " a metà riga: ogni elemento va all'inizio di una riga";
    return "";
}
