// What ricostruisci hands a container kind: the plan of each node, the
// sink the rebuilt bytes go through, and the run's services to a writer.
#ifndef OFFICINA_REBUILD_PARTS_H
#define OFFICINA_REBUILD_PARTS_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "failure.h"
#include "hash.h"
#include "layout.h"
#include "platform.h"
#include "work_tree.h"

// What goes into the rebuilt file for one node.
struct Prep {
    enum Source { kWorkFile, kOriginal, kMemory, kContainer } source = kWorkFile;
    std::string file;                  // kWorkFile, kOriginal: the file to copy
    std::vector<unsigned char> bytes;  // kMemory: the converted form
    uint64_t size = 0;
    bool edited = false;  // known before writing (a changed form)
    Failure failure;
    std::vector<std::string> messages;  // the checks' findings on an edited text, warnings of a conversion
    std::string info;                   // what a conversion did, shown unless quiet
    Plan plan;
    std::vector<uint64_t> sizes;
    std::vector<Prep> members;
    std::string written_hash;
    KeyList blocks;  // the file's, as BlockHash: for the record
    bool skipped = false;  // already in its place in the earlier rebuild: not written
};

// Bytes for offset at of a file written over in place.
struct Patch {
    uint64_t at = 0;
    std::vector<unsigned char> bytes;
};

// The rebuilt bytes on their way to the file, hashed for every container
// and member they belong to; or, for a file written over in place, kept
// as patches, leaving out what is skipped as already there.
class Sink {
public:
    explicit Sink(FILE* f) : f_(f) {}
    explicit Sink(std::vector<Patch>* patches) : patches_(patches) {}
    void put(const void* d, size_t n) {
        if (n == 0) return;
        if (f_ != nullptr) {
            if (plat_fwrite(d, 1, n, f_) != n) ok_ = false;
        } else {
            if (patches_->empty() || patches_->back().at + patches_->back().bytes.size() != at_) patches_->push_back({at_, {}});
            const unsigned char* b = static_cast<const unsigned char*>(d);
            patches_->back().bytes.insert(patches_->back().bytes.end(), b, b + n);
        }
        for (StreamHash* h : hashes_) h->add(d, n);
        if (blocks_ != nullptr) blocks_->add(d, n);
        at_ += n;
    }
    void zeros(uint64_t n) {
        static const unsigned char kZero[4096] = {};
        while (n > 0) {
            size_t c = n > sizeof kZero ? sizeof kZero : (size_t)n;
            put(kZero, c);
            n -= c;
        }
    }
    // Passes over n bytes in place already; only a sink of patches can.
    void skip(uint64_t n) {
        if (n == 0) return;
        if (f_ != nullptr) ok_ = false;
        at_ += n;
    }
    // A sink of patches, over an earlier rebuild.
    bool writes_over() const { return patches_ != nullptr; }
    void push(StreamHash* h) { hashes_.push_back(h); }
    // The file's blocks hashed too, for the record.
    void hash_blocks(BlockHash* b) { blocks_ = b; }
    void pop() { hashes_.pop_back(); }
    bool ok() const { return ok_; }

private:
    FILE* f_ = nullptr;
    std::vector<Patch>* patches_ = nullptr;
    uint64_t at_ = 0;
    bool ok_ = true;
    std::vector<StreamHash*> hashes_;
    BlockHash* blocks_ = nullptr;
};

// The run, as a container kind's writer sees it.
class KindWriter {
public:
    virtual ~KindWriter() = default;
    virtual const std::string& work() const = 0;
    virtual Sink& sink() = 0;
    // Writes member m (planned as p) into the sink, as a whole node.
    virtual Failure member(const Node& m, Prep* p) = 0;
    // Member m came from a file the translator put in place by hand.
    virtual void replaced(const Node& m, Prep* p) = 0;
    virtual void bytes_done(uint64_t n) = 0;
};

// Reads back node n, written at base of f as planned in p: every
// container's table and every member's bytes.  @return "" or what differs.
std::string read_back(FILE* f, uint64_t base, const Node& n, const Prep& p);

#endif
