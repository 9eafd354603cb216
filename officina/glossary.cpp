/*
 * Turns the work folder's CSV into term records, and supplies the case-blind substring test that
 * also recognises the header row. Reading stops at the first bad row with the rows before it
 * already in *out, so the returned message decides whether *out is complete.
 */
#include "glossary.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "csv.h"
#include "file_io.h"

const char* const kGlossaryName = "glossario.csv";

std::string read_glossary(const std::string& work, std::vector<GlossaryTerm>* out) {
    out->clear();
    std::string path = join_path(work, kGlossaryName);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::u8path(path), ec)) return "";
    std::string bytes;
    std::string err = read_text(path, kCsvMaxBytes, &bytes);
    if (!err.empty()) return err;
    std::vector<CsvRow> rows;
    CsvError e;
    if (csv_read(bytes, &rows, &e) != kCsvOk) return std::string(kGlossaryName) + ":" + std::to_string(e.row) + ": " + e.message;
    for (const CsvRow& r : rows) {
        if (r.cells.empty() || r.cells[0].empty()) continue;
        // Seven bytes that contain "termine" can only be that word, so "Termine" is passed over
        // while "terminetto" stays a term.
        if (&r == &rows[0] && holds_term(r.cells[0], "termine") && r.cells[0].size() == 7) continue;
        if (r.cells.size() < 2 || r.cells[1].empty())
            return std::string(kGlossaryName) + ":" + std::to_string(r.row) + ": manca la traduzione del termine " + r.cells[0];
        out->push_back({r.cells[0], r.cells[1], r.cells.size() > 2 ? r.cells[2] : ""});
    }
    return "";
}

bool holds_term(const std::string& s, const std::string& what) {
    auto same = [](char a, char b) { return tolower((unsigned char)a) == tolower((unsigned char)b); };
    // std::search finds an empty pattern in anything, so an empty what is turned away first.
    return !what.empty() && std::search(s.begin(), s.end(), what.begin(), what.end(), same) != s.end();
}
