#include "member_reader.h"

#include <cstdio>

#include "container_kind.h"
#include "editable_form.h"
#include "json_split.h"

namespace {

// The keys of a plain member, then those of its "forma".
enum Field {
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
const Key kFormKeys[] = {{"genere", kFormKind}, {"compresso", kFormCompressed}, {"tavolozza", kFormPalette},
                         {"hash", kFormHash},   {"hash_tavolozza", kFormPaletteHash}};

template <size_t N>
bool field_of(const Key (&keys)[N], const std::string& word, Field* out) {
    for (const Key& k : keys)
        if (word == k.word) {
            *out = k.field;
            return true;
        }
    return false;
}

// Every callback answers whether the member is still of the plain shape;
// the first false ends the parse.
class PlainMember : public nlohmann::json_sax<json> {
public:
    PlainMember(Node* n, uint64_t* offset) : n_(n), offset_(offset) {}

    // The fields a plain member must have, once the parse has ended.
    bool complete() const {
        const unsigned must = bit(kName) | bit(kPath) | bit(kKind) | bit(kType) | bit(kOffset) | bit(kSize) | bit(kHash);
        if ((seen_ & must) != must) return false;
        if (has(kStored) != has(kDate)) return false;
        const unsigned form_must = bit(kFormKind) | bit(kFormCompressed) | bit(kFormHash);
        return !has(kForm) || (seen_ & form_must) == form_must;
    }

    bool key(string_t& word) override {
        Field f;
        if (!(depth_ == 1 ? field_of(kMemberKeys, word, &f) : field_of(kFormKeys, word, &f)) || has(f)) return false;
        seen_ |= bit(f);
        field_ = f;
        return true;
    }
    bool start_object(std::size_t) override {
        if (depth_ == 0 || (depth_ == 1 && field_ == kForm)) {
            depth_++;
            return true;
        }
        return false;
    }
    bool end_object() override {
        depth_--;
        return true;
    }
    bool string(string_t& s) override {
        switch (field_) {
            case kName: n_->name = std::move(s); return true;
            case kPath: n_->path = std::move(s); return true;
            case kKind: return s == "file" && container_named(s) == nullptr;
            case kType: n_->type = std::move(s); return true;
            case kHash: n_->hash = std::move(s); return true;
            case kStored:
                n_->has_stored = true;
                n_->stored_name = std::move(s);
                return true;
            case kDate: read_date(s, n_); return true;
            case kNote: n_->note = std::move(s); return true;
            case kFormKind: {
                const EditableForm* f = form_named(s);
                if (f == nullptr) return false;
                n_->form = f->kind;
                return true;
            }
            case kFormHash: n_->form_hash = std::move(s); return true;
            case kFormPaletteHash: n_->palette_hash = std::move(s); return true;
            default: return false;
        }
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (field_ == kOffset) *offset_ = v;
        else if (field_ == kSize) n_->size = v;
        else return false;
        return true;
    }
    bool boolean(bool v) override {
        if (field_ == kFormCompressed) n_->compressed = v;
        else if (field_ == kFormPalette) n_->has_palette = v;
        else return false;
        return true;
    }
    bool null() override { return false; }
    bool number_integer(number_integer_t) override { return false; }
    bool number_float(number_float_t, const string_t&) override { return false; }
    bool binary(binary_t&) override { return false; }
    bool start_array(std::size_t) override { return false; }
    bool end_array() override { return false; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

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
    unsigned d[6] = {};
    (void)sscanf(s.c_str(), "%u-%u-%u %u:%u:%u", &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]);
    for (int k = 0; k < 6; k++) n->date[k] = (uint16_t)d[k];
}

bool read_plain_member(std::string_view text, std::pair<size_t, size_t> at, Node* n, uint64_t* offset) {
    PlainMember m(n, offset);
    return sax_element(text, at, &m) && m.complete();
}
