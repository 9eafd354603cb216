// The element templates of format "0.1b4", in the order the inserter tries
// them.  Each pair of hexadecimal digits of the written form is one
// placeholder byte (kPlaceholder) of the matcher.
#ifndef SCRIBANT_B4_TEMPLATES_H
#define SCRIBANT_B4_TEMPLATES_H

#include <cstddef>

namespace b4 {

enum TemplateKind {
    kStanzaEnd,  // "\n</stanza>"
    kPtr,        // 03 10 and two reserved bytes, numbered
    kRef,        // no bytes: fills the reserved bytes of a pending ptr
    kBytes,      // the fixed prefix bytes, then the placeholder bytes
};

struct ElementTemplate {
    const char* text;
    TemplateKind kind;
    unsigned char prefix[3];
    size_t prefixLen;
};

extern const ElementTemplate kElementTemplates[];
extern const size_t kElementTemplateCount;
// The most placeholders of any template (op10).
constexpr size_t kMaxPlaceholders = 7;

extern const char kRootTemplate[];
extern const char kStanzaTemplate[];

}  // namespace b4

#endif
