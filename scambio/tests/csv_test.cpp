// The CSV reader on what spreadsheets save, and the writer read back.
#include <gtest/gtest.h>

#include "csv.h"

namespace {

std::string summary(const std::vector<CsvRow>& rows) {
    std::string s;
    for (const CsvRow& r : rows) {
        s += std::to_string(r.row) + "@" + std::to_string(r.line) + ":";
        for (size_t i = 0; i < r.cells.size(); i++) s += (i > 0 ? "|" : "") + r.cells[i];
        s += "\n";
    }
    return s;
}

TEST(CsvRead, ReadsWhatSpreadsheetsSave) {
    struct Case {
        const char* what;
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"plain cells, LF", "a,b,c\n1,2,3\n", "1@1:a|b|c\n2@2:1|2|3\n"},
        {"CR LF and a byte-order mark, no end of line at the end", "\xEF\xBB\xBF" "a,b\r\n1,2", "1@1:a|b\n2@2:1|2\n"},
        {"quoted cells with commas, doubled quotes and line ends",
         "\"x, y\",\"say \"\"hi\"\"\",\"one\r\ntwo\"\nnext,row\n", "1@1:x, y|say \"hi\"|one\r\ntwo\n2@3:next|row\n"},
        {"empty cells and empty quoted cells", ",\"\",\n", "1@1:||\n"},
        {"empty lines are no records, but count as the sheet's rows", "a\n\n\r\nb\n", "1@1:a\n4@4:b\n"},
        {"semicolons when the first row has no comma", "a;b\n\"1,5\";2\n", "1@1:a|b\n2@2:1,5|2\n"},
        {"a comma in the first row keeps the comma", "a,b;c\n", "1@1:a|b;c\n"},
        {"empty file", "", ""},
    };
    for (const Case& c : cases) {
        std::vector<CsvRow> rows;
        CsvError e;
        ASSERT_EQ(csv_read(c.text, &rows, &e), kCsvOk) << c.what << ": " << e.message;
        EXPECT_EQ(summary(rows), c.want) << c.what;
    }
}

TEST(CsvRead, RefusesBrokenQuoting) {
    struct Case {
        const char* what;
        std::string text;
        CsvStatus want;
        int row;
    };
    const Case cases[] = {
        {"quoted cell not closed", "a\n\"open,b\n", kCsvBad, 2},
        {"a fault after empty lines names the sheet's row", "a\n\n\nb,\"c\"d\n", kCsvBad, 4},
        {"text after a closing quote", "\"a\"b,c\n", kCsvBad, 1},
        {"a quote inside a bare cell", "a,b\"c\n", kCsvBad, 1},
        {"too many cells", std::string(100, ',') + "\n", kCsvTooBig, 1},
        {"a file above the bound", std::string(kCsvMaxBytes + 1, 'a'), kCsvTooBig, 0},
    };
    for (const Case& c : cases) {
        std::vector<CsvRow> rows;
        CsvError e;
        EXPECT_EQ(csv_read(c.text, &rows, &e), c.want) << c.what;
        EXPECT_EQ(e.row, c.row) << c.what;
        EXPECT_FALSE(e.message.empty()) << c.what;
        EXPECT_TRUE(rows.empty()) << c.what;
    }
}

TEST(CsvWrite, ReadsBackWhatItWrote) {
    std::vector<std::vector<std::string>> rows = {
        {"file", "originale", "traduzione"},
        {"a/ev.dat.txt", "two\nlines, \"quoted\"", ""},
        {"", "à è\r\n", ";"},
    };
    std::string text = csv_write(rows);
    EXPECT_EQ(text.compare(0, 3, "\xEF\xBB\xBF"), 0);
    EXPECT_EQ(text.substr(3, 35), "\"file\",\"originale\",\"traduzione\"\r\n\"a");
    std::vector<CsvRow> back;
    CsvError e;
    ASSERT_EQ(csv_read(text, &back, &e), kCsvOk) << e.message;
    ASSERT_EQ(back.size(), rows.size());
    for (size_t i = 0; i < rows.size(); i++) EXPECT_EQ(back[i].cells, rows[i]);
    EXPECT_EQ(back[2].line, 4);
}

// Cells a spreadsheet would take for formulas are guarded with an
// apostrophe, and a text beginning with one gets another: through the
// writer, the reader and the unguarding, every text comes back as it was.
TEST(CsvGuard, FormulaCellsGoOutGuardedAndComeBackAsTheyWere) {
    struct Case {
        std::string text, guarded;
    };
    const Case cases[] = {
        {"=1+1", "'=1+1"},   {"-Ciao", "'-Ciao"}, {"+3", "'+3"}, {"@x", "'@x"},        {"'già", "''già"}, {"normale", "normale"},
        {"", ""},            {"\t", "'\t"},       {"'=", "''="}, {"\r\nx", "'\r\nx"}, {"''", "'''"},     {"a-b", "a-b"},
    };
    std::vector<std::vector<std::string>> rows(1);
    for (const Case& c : cases) {
        EXPECT_EQ(csv_guard(c.text), c.guarded) << c.text;
        rows[0].push_back(csv_guard(c.text));
    }
    std::vector<CsvRow> back;
    CsvError e;
    ASSERT_EQ(csv_read(csv_write(rows), &back, &e), kCsvOk) << e.message;
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].cells.size(), rows[0].size());
    for (size_t i = 0; i < rows[0].size(); i++) EXPECT_EQ(csv_unguard(back[0].cells[i]), cases[i].text) << cases[i].text;
}

// What a spreadsheet that hides the guard's apostrophe saves back, or what
// a translator types, is read as it is: only the guard comes off.
TEST(CsvGuard, UnguardsOnlyTheGuard) {
    const std::pair<const char*, const char*> cases[] = {
        {"-Ciao", "-Ciao"}, {"'già", "'già"}, {"'", "'"}, {"''già", "'già"}, {"'-Ciao", "-Ciao"}, {"x'", "x'"},
    };
    for (const auto& c : cases) EXPECT_EQ(csv_unguard(c.first), c.second) << c.first;
}

}  // namespace
