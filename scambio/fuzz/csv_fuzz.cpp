// Arbitrary bytes as a CSV file: never a read outside them, a refusal
// always placed, the rows read written and read back the same, and every
// cell guarded against formulas unguarded to itself.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<CsvRow> rows;
    CsvError e;
    if (csv_read(text, &rows, &e) != kCsvOk) {
        if (e.message.empty() || !rows.empty()) abort();
        return 0;
    }
    std::vector<std::vector<std::string>> cells;
    for (const CsvRow& r : rows) {
        cells.push_back(r.cells);
        for (const std::string& c : r.cells)
            if (csv_unguard(csv_guard(c)) != c) abort();
    }
    std::vector<CsvRow> back;
    if (csv_read(csv_write(cells), &back, &e) != kCsvOk) abort();
    // A row of one empty cell is written as "" and read back as such; only
    // the cells count.
    if (back.size() != rows.size()) abort();
    for (size_t i = 0; i < rows.size(); i++)
        if (back[i].cells != rows[i].cells) abort();
    return 0;
}
