// The PO reader on what the gettext tools and translation editors write,
// and the writer read back.
#include <gtest/gtest.h>

#include "po.h"

namespace {

// The messages of a file, header left out, as "ctxt|id|str" lines.
std::string summary(const PoFile& f) {
    std::string s;
    for (const PoMessage& m : f.messages) {
        if (m.is_header()) continue;
        s += (m.has_context ? m.context : "-") + "|" + m.id + "|";
        for (size_t i = 0; i < m.strs.size(); i++) s += (i > 0 ? "/" : "") + m.strs[i];
        s += "@" + std::to_string(m.line) + (m.fuzzy() ? " fuzzy" : "") + "\n";
    }
    return s;
}

TEST(PoRead, ReadsWhatTheToolsWrite) {
    struct Case {
        const char* what;
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"plain entry with context", "msgctxt \"0100:1\"\nmsgid \"Hello\"\nmsgstr \"Ciao\"\n", "0100:1|Hello|Ciao@1\n"},
        {"continuation lines, rewrapped where the tools like",
         "msgid \"\"\n\"First line\\n\"\n\"Sec\"\n  \"ond\"\nmsgstr \"\"\n\"Prima\\nSeconda\"\n",
         "-|First line\nSecond|Prima\nSeconda@1\n"},
        {"escapes: quote, backslash, tab, octal, hex", "msgid \"a\\\"b\\\\c\\td\\101\\x42\"\nmsgstr \"\"\n",
         "-|a\"b\\c\td" "AB|@1\n"},
        {"CR LF line ends and a byte-order mark", "\xEF\xBB\xBFmsgid \"x\"\r\nmsgstr \"y\"\r\n", "-|x|y@1\n"},
        {"obsolete entries and previous strings passed over",
         "#| msgid \"old\"\nmsgid \"a\"\nmsgstr \"b\"\n\n#~ msgid \"gone\"\n#~ msgstr \"via\"\n", "-|a|b@2\n"},
        {"an obsolete entry's comment and flag, live lines as msgmerge writes them, are not the next entry's",
         "msgid \"a\"\nmsgstr \"1\"\n\n# nota\n#, fuzzy\n#~ msgid \"gone\"\n#~ msgstr \"via\"\n\nmsgid \"b\"\nmsgstr \"2\"\n",
         "-|a|1@1\n-|b|2@9\n"},
        {"entries without blank lines between, comments begin the next",
         "msgid \"a\"\nmsgstr \"1\"\n# translator\n#, fuzzy\nmsgid \"b\"\nmsgstr \"2\"\nmsgid \"c\"\nmsgstr \"3\"\n",
         "-|a|1@1\n-|b|2@5 fuzzy\n-|c|3@7\n"},
        {"plural forms read, not refused",
         "msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"uno\"\nmsgstr[1] \"tanti\"\n", "-|one|uno/tanti@1\n"},
        {"header entry kept apart", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\nmsgid \"a\"\nmsgstr \"\"\n",
         "-|a|@4\n"},
        {"only comments", "# nothing\n#. here\n", ""},
        {"empty file", "", ""},
    };
    for (const Case& c : cases) {
        PoFile f;
        PoError e;
        ASSERT_EQ(po_read(c.text, &f, &e), kPoOk) << c.what << ": " << e.line << " " << e.message;
        EXPECT_EQ(summary(f), c.want) << c.what;
    }
}

TEST(PoRead, CommentsAndFlagsGoToTheirEntry) {
    PoFile f;
    PoError e;
    const char* text =
        "# a note\n#. parla: 0003\n#: ev.dat.txt:5\n#, fuzzy, max-length:30 , placeholders:r\"<[^>]*>\"\n"
        "msgctxt \"0100:1\"\nmsgid \"x\"\nmsgstr \"y\"\n";
    ASSERT_EQ(po_read(text, &f, &e), kPoOk) << e.message;
    ASSERT_EQ(f.messages.size(), 1u);
    const PoMessage& m = f.messages[0];
    EXPECT_EQ(m.comments, std::vector<std::string>{"a note"});
    EXPECT_EQ(m.extracted, std::vector<std::string>{"parla: 0003"});
    EXPECT_EQ(m.references, std::vector<std::string>{"ev.dat.txt:5"});
    EXPECT_EQ(m.flags, (std::vector<std::string>{"fuzzy", "max-length:30", "placeholders:r\"<[^>]*>\""}));
    EXPECT_EQ(m.line, 5);
}

TEST(PoRead, RefusesWhatNoToolWrites) {
    struct Case {
        const char* what;
        std::string text;
        PoStatus want;
        int line;
    };
    const Case cases[] = {
        {"string not closed", "msgid \"a\nmsgstr \"b\"\n", kPoBad, 1},
        {"unknown escape", "msgid \"a\\q\"\nmsgstr \"\"\n", kPoBad, 1},
        {"octal beyond a byte", "msgid \"\\777\"\nmsgstr \"\"\n", kPoBad, 1},
        {"unknown keyword", "msgid \"a\"\nmsgtxt \"b\"\n", kPoBad, 2},
        {"msgstr without msgid", "msgstr \"b\"\n", kPoBad, 1},
        {"entry without msgstr", "msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"\"\n", kPoBad, 1},
        {"string outside any entry", "\"loose\"\n", kPoBad, 1},
        {"text after the closing quote", "msgid \"a\" b\nmsgstr \"\"\n", kPoBad, 1},
        {"msgstr[N] without plural", "msgid \"a\"\nmsgstr[0] \"b\"\n", kPoBad, 2},
        {"plural forms out of order", "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[1] \"c\"\n", kPoBad, 3},
        {"huge plural index", "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[99999999999999999999] \"c\"\n", kPoBad, 3},
        {"a file above the bound", std::string(kPoMaxBytes + 1, '#'), kPoTooBig, 0},
        {"a string above the bound", "msgid \"" + std::string((1u << 20) + 1, 'a') + "\"\nmsgstr \"\"\n", kPoTooBig, 1},
    };
    for (const Case& c : cases) {
        PoFile f;
        PoError e;
        EXPECT_EQ(po_read(c.text, &f, &e), c.want) << c.what;
        EXPECT_EQ(e.line, c.line) << c.what;
        EXPECT_FALSE(e.message.empty()) << c.what;
        EXPECT_TRUE(f.messages.empty()) << c.what;
    }
}

TEST(PoWrite, ReadsBackWhatItWrote) {
    PoFile f;
    PoMessage h;
    h.strs = {"Content-Type: text/plain; charset=UTF-8\nLanguage: it\n"};
    f.messages.push_back(h);
    const std::string tricky[] = {"plain", "two\nlines", "ends in a line feed\n", "\nbegins with one", "quote \" back \\ tab \t",
                                  "cr \r and \x01 and \x7f", "<wait/>\n<item num=\"0005\"/>{12}", "à è é ì ò ù", ""};
    for (const std::string& s : tricky) {
        PoMessage m;
        m.has_context = true;
        m.context = "ctx " + s;
        m.id = s.empty() ? "x" : s;
        m.strs = {s};
        m.extracted = {"parla: 0003", ""};
        m.references = {"a/ev.dat.txt:12"};
        m.flags = {"fuzzy", "placeholders:r\"<[^>]+>\""};
        f.messages.push_back(m);
    }
    std::string text = po_write(f);
    PoFile back;
    PoError e;
    ASSERT_EQ(po_read(text, &back, &e), kPoOk) << e.line << " " << e.message << "\n" << text;
    ASSERT_EQ(back.messages.size(), f.messages.size());
    for (size_t i = 0; i < f.messages.size(); i++) {
        const PoMessage &a = f.messages[i], &b = back.messages[i];
        EXPECT_EQ(a.context, b.context);
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.strs, b.strs);
        EXPECT_EQ(a.extracted, b.extracted);
        EXPECT_EQ(a.references, b.references);
        EXPECT_EQ(a.flags, b.flags);
    }
    EXPECT_EQ(po_header_field(back, "Language"), "it");
    EXPECT_EQ(po_header_field(back, "Content-Type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(po_header_field(back, "Plural-Forms"), "");
    // A comment of several lines becomes as many comment lines.
    PoFile noted;
    PoMessage m;
    m.id = "x";
    m.strs = {""};
    m.extracted = {"glossario: Harrowmere\r\n= Borgofosso"};
    noted.messages.push_back(m);
    ASSERT_EQ(po_read(po_write(noted), &back, &e), kPoOk) << po_write(noted);
    EXPECT_EQ(back.messages[0].extracted, (std::vector<std::string>{"glossario: Harrowmere", "= Borgofosso"}));
    // Inner line feeds split the string after each one, as msgcat does.
    EXPECT_NE(text.find("msgid \"\"\n\"two\\n\"\n\"lines\"\n"), std::string::npos) << text;
}

}  // namespace
