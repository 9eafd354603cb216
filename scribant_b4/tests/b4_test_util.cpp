#include "b4_test_util.h"

#include <cstdio>
#include <memory>

#include "block_layout.h"
#include "dumper.h"
#include "files.h"
#include "report_text.h"
#include "inserter.h"

namespace b4test {

namespace {

std::string read_stream(FILE* f) {
    std::string s;
    rewind(f);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
}

}  // namespace

DumpOut dump(const std::string& block) {
    FILE* f = tmpfile();
    std::unique_ptr<b4::TargetList> t(new b4::TargetList);
    b4::B4Result r = b4::dump_block(reinterpret_cast<const unsigned char*>(block.data()), block.size(), t.get(), f);
    fflush(f);
    DumpOut out{r, read_stream(f)};
    fclose(f);
    return out;
}

InsertOut insert(const std::string& text) {
    std::unique_ptr<b4::PendingTable> p(new b4::PendingTable);
    std::string block(b4::kMaxTableSize + text.size(), '\0');
    size_t len = 0;
    b4::B4Result r = b4::kB4Ok;
    std::string console;
    Report report = vt::report_into(&console);
    r = b4::encode_block(text.data(), text.size(), reinterpret_cast<unsigned char*>(&block[0]), block.size(), p.get(),
                         &len, &report);
    return InsertOut{r, r == b4::kB4Ok ? block.substr(0, len) : std::string(), console};
}

std::string lf(const std::string& crlfText) {
    std::string s;
    for (size_t i = 0; i < crlfText.size(); i++)
        if (!(crlfText[i] == '\r' && i + 1 < crlfText.size() && crlfText[i + 1] == '\n')) s += crlfText[i];
    return s;
}

std::string make_block(const std::vector<std::string>& stanzas, const std::vector<int>& labels) {
    size_t n = stanzas.size();
    std::string table(b4::kTableOverhead + b4::kEntrySize * n, '\0');
    vt::put_le32(table, 0, (uint32_t)table.size());
    vt::put_le32(table, table.size() - 4, 0xFFFFFFFFu);
    std::string area;
    for (size_t k = 0; k < n; k++) {
        while (area.size() % 8 != 0) area += '\0';
        int label = k < labels.size() ? labels[k] : 0x4C00 + (int)k;
        table[4 + 4 * k] = (char)(label >> 8);
        table[4 + 4 * k + 1] = (char)label;
        vt::put_le16(table, 4 + 4 * k + 2, (uint16_t)(area.size() / 8));
        area += stanzas[k];
    }
    return table + area;
}

std::string dump_text(const std::vector<std::string>& stanzaContents, const std::string& labelsHex) {
    char head[64];
    snprintf(head, sizeof head, "<vestriaDump version=\"0.1b4\" numStanze=\"%.4X\">", (unsigned)stanzaContents.size());
    std::string s = head;
    for (size_t k = 0; k < stanzaContents.size(); k++) {
        char label[8];
        snprintf(label, sizeof label, "4C%.2X", (unsigned)k);
        std::string l = labelsHex.size() >= 4 * (k + 1) ? labelsHex.substr(4 * k, 4) : std::string(label);
        s += "\n<stanza label=\"" + l + "\">" + stanzaContents[k] + "\n</stanza>";
    }
    return s + "\n</vestriaDump>";
}

}  // namespace b4test
