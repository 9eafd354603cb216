// The boxes of a dump text as esporta and importa see them, and what a
// translation must keep of its box.
#include <gtest/gtest.h>

#include "boxes.h"

namespace {

const char kDump[] =
    "<vestriaDump version=\"0.1b9\" numStanze=\"0003\">\r\n"
    "<stanza label=\"0100\">\r\n"
    "<portrait num=\"0003\"/>\r\n"
    "<text>Hello.\r\n"
    "<wait/>\r\n"
    "</text>\r\n"
    "<selection value=\"0002\"/>\r\n"
    "<text>Yes.\r\n"
    "No.\r\n"
    "</text>\r\n"
    "</stanza>\r\n"
    "<stanza label=\"0200\">\r\n"
    "<text>\r\n"
    "</text>\r\n"
    "</stanza>\r\n"
    "<stanza label=\"0100\">\r\n"
    "<text>Again.\r\n"
    "</text>\r\n"
    "</stanza>\r\n"
    "</vestriaDump>";

TEST(Boxes, FoundWithTheirStanzaSpeakerAndChoices) {
    // The first letter of the variant picks the form of the text and the line end expected from
    // the scan: c keeps CR LF, l means LF.
    for (const char* variant : {"crlf", "lf with a byte-order mark"}) {
        std::string s = kDump;
        if (variant[0] == 'l') s = "\xEF\xBB\xBF" + lf_only(s);
        BoxScan scan = scan_boxes(s);
        EXPECT_TRUE(scan.balanced) << variant;
        EXPECT_EQ(scan.eol, variant[0] == 'c' ? "\r\n" : "\n") << variant;
        ASSERT_EQ(scan.boxes.size(), 4u) << variant;
        // The key is the stanza label and the box's number within it; the second stanza labelled
        // 0100 becomes 0100~2, so keys stay unique. Portrait 0003 still speaks in the second box
        // of its stanza but does not carry over into 0200. The selection counts only for the box
        // after it.
        struct Want {
            const char* key;
            const char* text;
            int line;
            const char* speaker;
            int choices;
        } want[] = {{"0100:1", "Hello.\n<wait/>", 4, "0003", 0},
                    {"0100:2", "Yes.\nNo.", 8, "0003", 2},
                    {"0200:1", "", 13, "", 0},
                    {"0100~2:1", "Again.", 17, "", 0}};
        for (size_t i = 0; i < 4; i++) {
            const TextBox& b = scan.boxes[i];
            EXPECT_EQ(b.key(), want[i].key) << variant;
            EXPECT_EQ(b.text, want[i].text) << variant;
            EXPECT_EQ(b.line, want[i].line) << variant;
            EXPECT_EQ(b.speaker, want[i].speaker) << variant;
            EXPECT_EQ(b.choices, want[i].choices) << variant;
            // The range from begin to end indexes the scanned string itself, CR and byte-order
            // mark included, while text has LF ends. In the CR LF variant the slice is therefore
            // longer than text wherever a box has several lines.
            EXPECT_EQ(lf_only(s.substr(b.begin, b.end - b.begin)), b.text) << variant;
        }
    }
}

TEST(Boxes, UnbalancedTagsPairNothing) {
    const std::string fine = kDump;
    // The first cut leaves a closing tag with no box open; the second leaves the box of Yes open
    // when the next one starts.
    for (const char* broken : {"<text>Yes.\r\n", "</text>\r\n</stanza>\r\n<stanza label=\"0200\">"}) {
        std::string s = fine;
        s.erase(s.find(broken), std::string(broken).size());
        BoxScan scan = scan_boxes(s);
        // Either result is enough here: a scan reported as unbalanced, or boxes that do not match
        // those of the whole dump.
        EXPECT_FALSE(scan.balanced && same_boxes(scan, scan_boxes(fine))) << broken;
    }
    // A byte-order mark and other line ends shift the offsets of the boxes, yet the two scans must
    // still count as the same.
    EXPECT_TRUE(same_boxes(scan_boxes(fine), scan_boxes("\xEF\xBB\xBF" + lf_only(fine))));
}

TEST(Boxes, ElementsOfATranslation) {
    const std::string orig = "Take it.\n<item num=\"0005\"/> now{12}\n<wait/>\n<ref type=\"20\" num=\"0003\"/>Go.";
    struct Case {
        const char* what;
        std::string translation;
        // The one message expected, or an empty string when the translation keeps what it must.
        std::string want;
    };
    // Elements may change order but need a line start, while a code such as {12} may stand
    // mid-line. The escapes <; and {{ }} are plain text. The renumbered item is both missing and
    // new, and the missing one is what gets reported. A box's first line is shared with its <text>
    // tag, so an element there counts as mid-line.
    const Case cases[] = {
        {"all kept", "Prendi.\n<item num=\"0005\"/> ora{12}\n<wait/>\n<ref type=\"20\" num=\"0003\"/>Vai.", ""},
        {"moved to another line start", "<;{{Prendi}}\n<wait/>\n<item num=\"0005\"/>{12}\n<ref type=\"20\" num=\"0003\"/>", ""},
        {"a wait deleted", "Prendi.\n<item num=\"0005\"/>{12}\n<ref type=\"20\" num=\"0003\"/>", "manca <wait/> dell'originale"},
        {"a code deleted", "Prendi.\n<item num=\"0005\"/>\n<wait/>\n<ref type=\"20\" num=\"0003\"/>", "manca {12} dell'originale"},
        {"an item renumbered", "Prendi.\n<item num=\"0006\"/>{12}\n<wait/>\n<ref type=\"20\" num=\"0003\"/>",
         "manca <item num=\"0005\"/> dell'originale"},
        {"a wait doubled", "A\n<item num=\"0005\"/>{12}\n<wait/>\n<wait/>\n<ref type=\"20\" num=\"0003\"/>",
         "<wait/> ripetuto: l'originale ne ha 1, qui 2"},
        {"an element mid-line", "A <wait/>\n<item num=\"0005\"/>{12}\n<ref type=\"20\" num=\"0003\"/>",
         "<wait/> a metà riga: ogni elemento va all'inizio di una riga"},
        {"an element first, on the <text> line", "<wait/>\n<item num=\"0005\"/>{12}\n<ref type=\"20\" num=\"0003\"/>",
         "<wait/> a metà riga: ogni elemento va all'inizio di una riga"},
        {"a bare brace", "A{\n<item num=\"0005\"/>{12}\n<wait/>\n<ref type=\"20\" num=\"0003\"/>",
         "{ non è nell'originale: elementi e codici vanno lasciati come sono"},
        {"a tag left open", "A\n<item num=\"0005\"/>{12}\n<wait/>\n<ref type=\"20\" num=\"0003\"/>\n<new",
         "<new non è nell'originale: elementi e codici vanno lasciati come sono"},
    };
    for (const Case& c : cases) EXPECT_EQ(element_difference(orig, c.translation), c.want) << c.what;
    // Elements come back in order of appearance, even with an unknown name like <new/>, and the
    // escapes yield nothing.
    EXPECT_EQ(box_elements("a<;b{{c}}d{1F}\n<new/>"), (std::vector<std::string>{"{1F}", "<new/>"}));
}

}  // namespace
