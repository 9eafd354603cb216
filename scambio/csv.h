// Spreadsheet files of comma-separated values (RFC 4180): what LibreOffice
// and Excel open as they are and save back.
#ifndef VEST_SCAMBIO_CSV_H
#define VEST_SCAMBIO_CSV_H

#include <cstddef>
#include <string>
#include <vector>

struct CsvRow {
    std::vector<std::string> cells;
    int row = 0;   // the record's row from 1, as a spreadsheet numbers them (empty lines count)
    int line = 0;  // the line it begins on, from 1
};

enum CsvStatus {
    kCsvOk = 0,
    kCsvBad,     // a quote out of place, a quoted cell not closed
    kCsvTooBig,  // beyond the bounds below
};

struct CsvError {
    int row = 0;  // from 1; 0 for the file as a whole
    std::string message;  // Italian
};

constexpr size_t kCsvMaxBytes = 64u << 20;
constexpr size_t kCsvMaxRows = 1000000;
constexpr size_t kCsvMaxCells = 64;

// Reads a CSV file: UTF-8 with or without a byte-order mark, records ended
// by CR LF or LF, cells between double quotes holding commas, doubled
// quotes and line ends (kept as they are).  The separator is the comma, or
// the semicolon when the first record holds semicolons and no comma (as a
// spreadsheet set to a language with a decimal comma saves).  Empty lines
// are no records, but they count in the rows' numbers as a spreadsheet
// shows them as empty rows.  @return kCsvOk, or the fault with *err telling where.
CsvStatus csv_read(const std::string& bytes, std::vector<CsvRow>* rows, CsvError* err);

// A CSV file of these rows: a byte-order mark, every cell between quotes,
// records ended by CR LF.
std::string csv_write(const std::vector<std::vector<std::string>>& rows);

// A spreadsheet takes a cell beginning with "=", "+", "-", "@", a tab or a
// CR for a formula, quotes or not: "-Ciao" comes back as #NAME?.  The
// guard puts an apostrophe before such a cell, which the spreadsheet shows
// as text, and before one that begins with an apostrophe itself, so that
// csv_unguard gives back exactly the cell guarded.
std::string csv_guard(const std::string& cell);
// The cell without the apostrophe csv_guard put before it.  Any other cell,
// "'già" too (a spreadsheet that hides the guard's apostrophe saves "''già"
// so), is the text as it is.
std::string csv_unguard(const std::string& cell);

#endif
