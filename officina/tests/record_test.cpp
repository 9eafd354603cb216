/*
 * Checks that a record survives being written to text and read back, and that damaged text is
 * refused with a reason. Both tests start from the same sample and pass it through record_write,
 * which takes a pool, and record_read, which returns an empty string on success and the reason
 * otherwise. The damage is done by replacing pieces of the written text, so those cases depend on
 * the sample's values and on the exact spelling the writer gives them.
 */
#include <gtest/gtest.h>

#include <string>

#include "pool.h"
#include "record.h"

namespace {

std::string keys(char digit, size_t count, size_t digits) { return std::string(count * digits, digit); }

Record sample() {
    Record r;
    r.work = "0123456789abcdef0123456789abcdef";
    RecordEntry& a = r.files["disc/a \"b\".afs"];
    // 3 << 20 is 3145728 bytes, and three block keys go with it. The damage test changes the
    // number to 9145728 and keeps the three keys, which must then be refused.
    a.size = 3u << 20;
    a.stamp = -5;
    a.sources = "fonti";
    a.blocks.assign(keys('a', 3, 32), 32);
    a.members.assign(keys('7', 4, kPlaceDigits), kPlaceDigits);
    // The byte 0xff occurs in no valid UTF-8. This entry has a hash and no keys, the other one
    // keys and no hash, so fields left unset make the trip too.
    RecordEntry& b = r.files[std::string("bytes\xff.bin")];
    b.hash = "00ff";
    b.size = 1;
    return r;
}

// What the record writes reads back as it was, names that JSON escapes
// and names that are no UTF-8 among them.
TEST(Record, ReadsBackWhatItWrote) {
    Pool pool(3);
    const Record r = sample();
    std::string text;
    record_write(r, pool, &text);
    Record back;
    ASSERT_EQ(record_read(text, &back), "") << text;
    EXPECT_EQ(back.work, r.work);
    ASSERT_EQ(back.files.size(), r.files.size());
    for (const auto& [path, e] : r.files) {
        SCOPED_TRACE(path);
        // Must hold before at() is called, which throws for a missing path.
        ASSERT_EQ(back.files.count(path), 1u);
        const RecordEntry& f = back.files.at(path);
        EXPECT_EQ(f.hash, e.hash);
        EXPECT_EQ(f.size, e.size);
        EXPECT_EQ(f.stamp, e.stamp);
        EXPECT_EQ(f.sources, e.sources);
        EXPECT_TRUE(f.blocks == e.blocks);
        EXPECT_TRUE(f.members == e.members);
    }
}

// A record changed by hand is refused whole, with what is wrong in it.
TEST(Record, ADamagedRecordIsRefused) {
    Pool pool(1);
    std::string good;
    record_write(sample(), pool, &good);
    // Replaces the first match only. If the writer's spelling changes and nothing matches, the
    // test fails here, naming the text it looked for.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    // In the case with a quote, the backslash and quote put in for one digit read back as a single
    // character. The number of characters is still right, so the refusal must come from the
    // character itself.
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"another version", with("\"officina_ricostruzione\": 1", "\"officina_ricostruzione\": 2"), "versione non supportata"},
        {"keys cut short", with(keys('7', 4, kPlaceDigits), keys('7', 4, kPlaceDigits).substr(1)), "chiavi non valide"},
        {"keys of other letters", with(keys('7', 4, kPlaceDigits), keys('z', 4, kPlaceDigits)), "chiavi non valide"},
        {"keys with a quote", with(keys('7', 4, kPlaceDigits), "\\\"" + keys('7', 4, kPlaceDigits).substr(1)), "chiavi non valide"},
        {"keys in capitals", with(keys('a', 3, 32), keys('A', 3, 32)), "chiavi non valide"},
        {"blocks of another size", with("\"dimensione\":3145728", "\"dimensione\":9145728"), "blocchi non validi"},
        {"a time with a fraction", with("\"tempo\":-5", "\"tempo\":-5.5"), "numero non valido"},
        {"no JSON", good.substr(0, good.size() / 2), "illeggibile"},
    };
    for (const Case& c : cases) {
        Record r;
        const std::string why = record_read(c.text, &r);
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

}  // namespace
