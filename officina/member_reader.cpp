/*
 * Reads one manifest member into a node from the parser's events, with no document built.
 * MemberReader::read cuts the object out of the text, copies it and parses the copy with a
 * PlainMember as handler. Key notes which field comes next, and the value callback after it writes
 * straight into the node or refuses. Values written before a refusal stay in the node. Whether the
 * needed fields were all there is judged only once the parse has ended.
 */
#include "member_reader.h"

#include <cstdio>

#include "container_kind.h"
#include "editable_form.h"
#include "json_split.h"

namespace {

// The keys of a plain member, then those of its "forma".
enum Field {
    // Each value is also a bit position in PlainMember's seen_: kName is bit 0, kFormPaletteHash
    // bit 15. kFields, here 16, is both the count and the mark for no key read yet.
    kName, kPath, kKind, kType, kOffset, kSize, kHash, kStored, kDate, kForm, kNote,
    kFormKind, kFormCompressed, kFormPalette, kFormHash, kFormPaletteHash, kFields
};

struct Key {
    const char* word;
    Field field;
};
const Key kMemberKeys[] = {{"nome", kName},   {"percorso", kPath}, {"genere", kKind},        {"tipo", kType},
                           {"offset", kOffset}, {"dimensione", kSize}, {"hash", kHash}, {"nome_archivio", kStored},
                           {"data", kDate},     {"forma", kForm},     {"nota", kNote}};
// "genere" and "hash" are in both tables with different fields, so the depth has to choose the
// table.
const Key kFormKeys[] = {{"genere", kFormKind}, {"compresso", kFormCompressed}, {"tavolozza", kFormPalette},
                         {"hash", kFormHash},   {"hash_tavolozza", kFormPaletteHash}};

template <size_t N>
bool field_of(const Key (&keys)[N], std::string_view word, Field* out) {
    for (const Key& k : keys)
        if (word == k.word) {
            *out = k.field;
            return true;
        }
    return false;
}

// Every callback answers whether the member is still of the plain shape;
// the first false ends the parse.
class PlainMember : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, PlainMember> {
public:
    PlainMember(Node* n, uint64_t* offset) : n_(n), offset_(offset) {}

    // The fields a plain member must have, once the parse has ended.
    bool complete() const {
        const unsigned must = bit(kName) | bit(kPath) | bit(kKind) | bit(kType) | bit(kOffset) | bit(kSize) | bit(kHash);
        if ((seen_ & must) != must) return false;
        // Stored name and date come together or not at all.
        if (has(kStored) != has(kDate)) return false;
        const unsigned form_must = bit(kFormKind) | bit(kFormCompressed) | bit(kFormHash);
        // The form's own fields are asked for only when "forma" was there; its palette flag and
        // palette hash may be missing.
        return !has(kForm) || (seen_ & form_must) == form_must;
    }

    bool Key(const char* s, rapidjson::SizeType len, bool) {
        const std::string_view word(s, len);
        Field f;
        // A failed lookup leaves f unset, so has(f) must stay last: it then runs only on a found
        // key, and refuses one seen before.
        if (!(depth_ == 1 ? field_of(kMemberKeys, word, &f) : field_of(kFormKeys, word, &f)) || has(f)) return false;
        seen_ |= bit(f);
        field_ = f;
        return true;
    }
    bool StartObject() {
        // Two objects are allowed: the member itself, and the value of its "forma". One inside the
        // form meets depth 2 and is refused.
        if (depth_ == 0 || (depth_ == 1 && field_ == kForm)) {
            depth_++;
            return true;
        }
        return false;
    }
    bool EndObject(rapidjson::SizeType) {
        depth_--;
        return true;
    }
    bool String(const char* s, rapidjson::SizeType len, bool) {
        switch (field_) {
            case kName: n_->name.assign(s, len); return true;
            case kPath: n_->path.assign(s, len); return true;
            // The kind is only checked, never stored: the node keeps the one it came with.
            case kKind: return std::string_view(s, len) == "file" && container_named("file") == nullptr;
            case kType: n_->type.assign(s, len); return true;
            case kHash: n_->hash.assign(s, len); return true;
            case kStored:
                n_->has_stored = true;
                n_->stored_name.assign(s, len);
                return true;
            case kDate: read_date(std::string(s, len), n_); return true;
            case kNote: n_->note.assign(s, len); return true;
            case kFormKind: {
                const EditableForm* f = form_named(std::string(s, len));
                if (f == nullptr) return false;
                n_->form = f->kind;
                return true;
            }
            case kFormHash: n_->form_hash.assign(s, len); return true;
            case kFormPaletteHash: n_->palette_hash.assign(s, len); return true;
            default: return false;
        }
    }
    // The parser reports numbers that fit 32 bits here and larger ones to Uint64; both must end in
    // the same fields.
    bool Uint(unsigned v) { return Uint64(v); }
    bool Uint64(uint64_t v) {
        if (field_ == kOffset) *offset_ = v;
        else if (field_ == kSize) n_->size = v;
        else return false;
        return true;
    }
    bool Bool(bool v) {
        if (field_ == kFormCompressed) n_->compressed = v;
        else if (field_ == kFormPalette) n_->has_palette = v;
        else return false;
        return true;
    }
    // Anything else leaves the shape: null, a signed or fractional number, an array.
    bool Default() { return false; }

private:
    static unsigned bit(Field f) { return 1u << f; }
    bool has(Field f) const { return (seen_ & bit(f)) != 0; }

    Node* n_;
    uint64_t* offset_;
    int depth_ = 0;
    Field field_ = kFields;
    unsigned seen_ = 0;
};

static_assert(kFields <= 32, "the fields seen are bits of one unsigned");

}  // namespace

void read_date(const std::string& s, Node* n) {
    // Parts that sscanf does not reach stay 0: "2001-02" gives 2001, 2, 0, 0, 0, 0.
    unsigned d[6] = {};
    (void)sscanf(s.c_str(), "%u-%u-%u %u:%u:%u", &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]);
    for (int k = 0; k < 6; k++) n->date[k] = (uint16_t)d[k];
}

bool MemberReader::read(std::string_view text, std::pair<size_t, size_t> at, Node* n, uint64_t* offset) {
    const size_t from = object_start(text, at);
    if (from == std::string_view::npos) return false;
    // Both ends are positions in the whole text: with at = {100, 180} and the object starting at
    // 102, 78 bytes are taken.
    const std::string_view member = text.substr(from, at.second - from);
    // Escapes are left to the reader of documents, which alone tells a
    // half of a surrogate pair from a character.
    if (member.find('\\') != std::string_view::npos) return false;
    // Parsed in a copy of its own, where the parser's strings end: it
    // needs no memory of its own then.
    copy_.assign(member.data(), member.size());
    PlainMember m(n, offset);
    rapidjson::InsituStringStream in(&copy_[0]);
    // A callback's false also counts as a parse error, as does text left after the object, so
    // complete() judges only a member read to its end.
    return !reader_.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag>(in, m).IsError() && m.complete();
}
