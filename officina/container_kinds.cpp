// The table of container kinds, and what the workbench asks of a kind
// through it.
#include "container_kind.h"
#include "work_limits.h"

extern const ContainerKind kAfsKind;
extern const ContainerKind kPvmhKind;
extern const ContainerKind kSequenceKind;

const std::vector<const ContainerKind*>& container_kinds() {
    // In the order a file is tried; the first kind that claims a file's
    // content type has it, opened or left whole.
    static const std::vector<const ContainerKind*> kinds = {
        &kAfsKind,
        &kPvmhKind,
        &kSequenceKind,
    };
    return kinds;
}

const ContainerKind* container_kind(NodeKind k) {
    for (const ContainerKind* c : container_kinds())
        if (c->kind == k) return c;
    return nullptr;
}

const ContainerKind* container_named(const std::string& word) {
    for (const ContainerKind* c : container_kinds())
        if (word == c->word) return c;
    return nullptr;
}

std::string nested_too_deep() { return "annidato oltre " + std::to_string(kMaxDepth) + " livelli di archivi"; }

std::string read_back(FILE* f, uint64_t base, const Node& n, const Prep& p) {
    const ContainerKind* k = container_kind(n.kind);
    if (p.source != Prep::kContainer || k == nullptr) return "";
    return k->read_back(f, base, n, p);
}
