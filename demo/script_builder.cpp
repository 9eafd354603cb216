#include "script_builder.h"

#include "script_words.h"

namespace demo {

namespace {

size_t roundUp8(size_t n) { return (n + kStanzaUnit - 1) / kStanzaUnit * kStanzaUnit; }

}  // namespace

void ScriptBuilder::stanza(uint8_t label0, uint8_t label1) {
    Draft d;
    d.label[0] = label0;
    d.label[1] = label1;
    stanzas_.push_back(d);
}

bool ScriptBuilder::inStanza() {
    if (stanzas_.empty()) outside_ = true;
    return !stanzas_.empty();
}

void ScriptBuilder::text(const char* ascii) {
    if (!inStanza()) return;
    for (const char* c = ascii; *c != '\0'; c++) stanzas_.back().bytes.push_back(uint8_t(*c));
}

void ScriptBuilder::byte(uint8_t b) {
    if (inStanza()) stanzas_.back().bytes.push_back(b);
}

void ScriptBuilder::instruction(std::initializer_list<uint8_t> bytes) {
    if (!inStanza()) return;
    Bytes& s = stanzas_.back().bytes;
    s.insert(s.end(), bytes.begin(), bytes.end());
}

void ScriptBuilder::mark(const std::string& name) {
    if (!inStanza()) return;
    Place p = {stanzas_.size() - 1, stanzas_.back().bytes.size()};
    if (!marks_.emplace(name, p).second) repeated_ = true;
}

void ScriptBuilder::pointer(uint8_t type, const std::string& name) {
    if (!inStanza()) return;
    Bytes& s = stanzas_.back().bytes;
    s.push_back(0x03);
    s.push_back(type);
    pointers_.push_back(Pointer{{stanzas_.size() - 1, s.size()}, name});
    s.push_back(0);  // target, filled in once every stanza has its place
    s.push_back(0);
}

BuildResult ScriptBuilder::build(Bytes& block) const {
    block.clear();
    if (outside_) return kUnitOutsideStanza;
    if (repeated_) return kRepeatedMark;

    const size_t table = kStanzaEntrySize * stanzas_.size() + 8;
    std::vector<size_t> start(stanzas_.size());
    size_t area = 0;
    for (size_t i = 0; i < stanzas_.size(); i++) {
        start[i] = area;
        if (area > kMaxStanzaStart) return kBlockTooLarge;
        area += roundUp8(stanzas_[i].bytes.size());
    }

    Bytes out(table + area, 0);
    putLe32(&out[0], uint32_t(table));
    for (size_t i = 0; i < stanzas_.size(); i++) {
        uint8_t* entry = &out[4 + kStanzaEntrySize * i];
        entry[0] = stanzas_[i].label[0];
        entry[1] = stanzas_[i].label[1];
        putLe16(entry + 2, uint16_t(start[i] / kStanzaUnit));
        const Bytes& b = stanzas_[i].bytes;
        for (size_t k = 0; k < b.size(); k++) out[table + start[i] + k] = b[k];
    }
    putLe32(&out[table - 4], kEndMarker);

    for (const Pointer& p : pointers_) {
        auto m = marks_.find(p.name);
        if (m == marks_.end()) return kUnknownMark;
        size_t target = start[m->second.stanza] + m->second.at;
        if (target > kMaxPointerTarget) return kBlockTooLarge;
        putLe16(&out[table + start[p.operand.stanza] + p.operand.at], uint16_t(target));
    }
    block.swap(out);
    return kBuilt;
}

}  // namespace demo
