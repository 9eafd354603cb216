#include "fuzz_support.h"

#include <vector>

#include "opcodes.h"
#include "result.h"
#include "script_bytes.h"
#include "templates.h"
#include "vest/bytes.h"

namespace {
const unsigned char* bytes_of(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }
}  // namespace

int fz_dump(const std::string& script, std::string* text) {
    std::string log;
    return scribant_dump_bytes(bytes_of(script), script.size(), text, &log);
}

int fz_insert(const std::string& text, std::string* script) {
    std::vector<unsigned char> out;
    int r = scribant_insert_bytes(bytes_of(text), text.size(), bytes_of(*script), script->size(), &out, nullptr);
    if (r == kOk) script->assign(out.begin(), out.end());
    return r;
}

std::string fz_script_of(const std::string& block) {
    std::string f(256, '\x5A');
    unsigned char* p = reinterpret_cast<unsigned char*>(&f[0]);
    write_le32(p + 120, (uint32_t)block.size());
    write_le32(p + 124, 256);
    for (int k = 0; k < 10; k++) write_le32(p + 132 + 8 * k, k % 3 == 0 ? 0 : 4000 + k);
    write_le32(p + 232, 9);
    return f + block + "TAIL";
}

std::string fz_conforming_block(const unsigned char* data, size_t size) {
    // first byte: stanza count; then per stanza one length byte (in units
    // of 8) and that many bytes of content, taken from the input
    size_t at = 0;
    auto next = [&]() -> unsigned char { return at < size ? data[at++] : 0; };
    size_t n = next() % 16;
    std::vector<std::string> stanzas(n);
    for (std::string& s : stanzas) {
        size_t len = 8 * (size_t)(next() % 32);
        for (size_t i = 0; i < len; i++) s += (char)next();
    }
    // no instruction may run past its stanza: from the last unit that
    // would, the rest becomes letters (41 keeps an unknown 17 unknown)
    std::vector<size_t> bounds, pointers;
    size_t start = 0;
    for (std::string& s : stanzas) {
        const unsigned char* b = reinterpret_cast<const unsigned char*>(s.data());
        for (size_t a = 0; a < s.size();) {
            Unit u = op_decode(b + a, s.size() - a);
            if (a + u.length > s.size() || (u.element == kTableText && u.flag == Unit::kNoFlag)) {
                for (size_t i = a; i < s.size(); i++) s[i] = 'A';
                u = op_decode(b + a, s.size() - a);
            }
            bounds.push_back(start + a);
            if (u.element == kElPtr) pointers.push_back(start + a);
            a += u.length;
        }
        start += s.size();
    }
    std::string text;
    for (const std::string& s : stanzas) text += s;
    for (size_t p : pointers) {
        size_t choice = ((size_t)next() << 8 | next()) % bounds.size();
        write_le16(reinterpret_cast<unsigned char*>(&text[p + 2]), (uint32_t)bounds[choice]);
    }
    std::string block(4 + 4 * n + 4, '\0');
    unsigned char* p = reinterpret_cast<unsigned char*>(&block[0]);
    write_le32(p, (uint32_t)block.size());
    start = 0;
    for (size_t k = 0; k < n; k++) {
        p[4 + 4 * k] = (unsigned char)k;
        p[5 + 4 * k] = (unsigned char)(k * 7);
        write_le16(p + 6 + 4 * k, (uint32_t)(start / 8));
        start += stanzas[k].size();
    }
    write_le32(p + 4 + 4 * n, 0xFFFFFFFFu);
    return block + text;
}
