#include "csv.h"

namespace {

// The separator: a comma, unless the first record has semicolons outside
// quotes and no comma.
char separator_of(const std::string& s, size_t at) {
    bool quoted = false, comma = false, semicolon = false;
    for (size_t i = at; i < s.size(); i++) {
        char c = s[i];
        if (c == '"') quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r')) break;
        else if (!quoted && c == ',') comma = true;
        else if (!quoted && c == ';') semicolon = true;
    }
    return semicolon && !comma ? ';' : ',';
}

// What a spreadsheet reads as the start of a formula, and the apostrophe
// of the guard itself.
bool guarded_start(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r' || c == '\''; }

bool row_end(const std::string& s, size_t i) { return s[i] == '\n' || (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n'); }

}  // namespace

CsvStatus csv_read(const std::string& bytes, std::vector<CsvRow>* rows, CsvError* err) {
    rows->clear();
    *err = CsvError();
    auto fail = [&](CsvStatus st, int row, const std::string& why) {
        rows->clear();
        err->row = row;
        err->message = why;
        return st;
    };
    if (bytes.size() > kCsvMaxBytes)
        return fail(kCsvTooBig, 0, "file CSV di oltre " + std::to_string(kCsvMaxBytes >> 20) + " MB: non viene letto");
    const std::string& s = bytes;
    size_t i = s.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const char sep = separator_of(s, i);
    int line = 1, row = 0;
    while (i < s.size()) {
        if (row_end(s, i)) {  // an empty line: no record, but a row of the sheet
            i += s[i] == '\r' ? 2 : 1;
            line++;
            row++;
            continue;
        }
        if (rows->size() >= kCsvMaxRows)
            return fail(kCsvTooBig, row + 1, "oltre " + std::to_string(kCsvMaxRows) + " righe: il file non viene letto");
        CsvRow r;
        r.row = ++row;
        r.line = line;
        for (;;) {
            if (r.cells.size() >= kCsvMaxCells)
                return fail(kCsvTooBig, r.row, "oltre " + std::to_string(kCsvMaxCells) + " colonne");
            std::string cell;
            if (i < s.size() && s[i] == '"') {
                i++;
                for (;;) {
                    if (i >= s.size()) return fail(kCsvBad, r.row, "cella tra virgolette non chiusa");
                    if (s[i] == '"') {
                        if (i + 1 < s.size() && s[i + 1] == '"') {
                            cell += '"';
                            i += 2;
                            continue;
                        }
                        i++;
                        break;
                    }
                    if (s[i] == '\n') line++;
                    cell += s[i++];
                }
                if (i < s.size() && s[i] != sep && !row_end(s, i))
                    return fail(kCsvBad, r.row, "testo dopo le virgolette di chiusura di una cella");
            } else {
                while (i < s.size() && s[i] != sep && !row_end(s, i)) {
                    if (s[i] == '"') return fail(kCsvBad, r.row, "virgolette in una cella che non comincia con le virgolette");
                    cell += s[i++];
                }
            }
            r.cells.push_back(std::move(cell));
            if (i < s.size() && s[i] == sep) {
                i++;
                continue;
            }
            if (i < s.size()) {
                i += s[i] == '\r' ? 2 : 1;
                line++;
            }
            break;
        }
        rows->push_back(std::move(r));
    }
    return kCsvOk;
}

std::string csv_write(const std::vector<std::vector<std::string>>& rows) {
    std::string out = "\xEF\xBB\xBF";
    for (const std::vector<std::string>& r : rows) {
        for (size_t k = 0; k < r.size(); k++) {
            if (k > 0) out += ',';
            out += '"';
            for (char c : r[k]) {
                if (c == '"') out += '"';
                out += c;
            }
            out += '"';
        }
        out += "\r\n";
    }
    return out;
}

std::string csv_guard(const std::string& cell) { return !cell.empty() && guarded_start(cell[0]) ? "'" + cell : cell; }

std::string csv_unguard(const std::string& cell) {
    return cell.size() > 1 && cell[0] == '\'' && guarded_start(cell[1]) ? cell.substr(1) : cell;
}
