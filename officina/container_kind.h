// A container kind: a file of the game that apri opens into a folder of
// its members and ricostruisci lays out again.  Each kind is a file of its
// own (kind_afs.cpp, kind_pvmh.cpp, kind_sequence.cpp) and one row of the
// table in container_kinds.cpp; the tree walk, the manifest and the
// rebuild ask the table.
#ifndef OFFICINA_CONTAINER_KIND_H
#define OFFICINA_CONTAINER_KIND_H

#include <cstdint>
#include <string>
#include <vector>

#include "afs_table.h"
#include "layout.h"
#include "rebuild_parts.h"
#include "work_tree.h"

// What a kind found in a file it opened.
struct Opened {
    Layout layout;  // where the members lie (for a kind kept whole, their offsets and sizes)
    uint64_t names_pointer = 0;
    std::vector<std::string> stored;  // the container's own names of its members; empty: none
    std::vector<AfsDate> dates;       // beside stored; empty: none
};

enum class Opening {
    kNotMine,    // not of this kind: the next kind is tried
    kOpened,     // *out holds the members
    kRefused,    // of this kind but damaged: left whole with a warning
    kOverLimit,  // of this kind past a bound of the workbench: left whole, the run fails
};

struct ContainerKind {
    NodeKind kind;
    const char* word;  // the manifest's word for it
    const char* what;  // how a message names one ("archivio AFS")
    bool divided;      // counted among the files divided, not the archives opened
    bool kept_whole;   // the original kept aside whole and written over, not only the bytes between members
    bool nests;        // a member may be a container in turn
    // Recognise and open the n bytes of a file of Arcolet's content type
    // type; deep: nested as far as containers may go.  *why: for kRefused
    // and kOverLimit, the reason.
    Opening (*open)(const unsigned char* d, size_t n, int type, bool deep, Opened* out, std::string* why);
    // The manifest's numbers of n against each other and against the
    // skeleton's length on disk.  @return "" or a reason naming n.
    std::string (*check)(const Node& n, uint64_t skeleton);
    // The rebuilt size of n into p, its members' sizes planned already
    // when the kind nests.
    Failure (*plan)(const Node& n, Prep* p);
    // The rebuilt bytes of n into w's sink.
    Failure (*write)(KindWriter& w, const Node& n, Prep* p);
    // As read_back, for this kind's own table and members.
    std::string (*read_back)(FILE* f, uint64_t base, const Node& n, const Prep& p);
};

// The row of k; null for NodeKind::kFile.
const ContainerKind* container_kind(NodeKind k);
// The row the manifest calls word; null for none.
const ContainerKind* container_named(const std::string& word);
// The rows, in the order a file is tried.
const std::vector<const ContainerKind*>& container_kinds();

// "annidato oltre N livelli di archivi": why a container too deep is left whole.
std::string nested_too_deep();

#endif
