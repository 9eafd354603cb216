// Where strings of a few bytes were seen: a table of the latest position
// for each hash of the bytes there, and for each position the one before it
// with the same hash.  A large source is indexed at every step-th position
// only, so that the index stays within 4 M positions; a match of at least
// hash length + step - 1 bytes still meets one of them.
#ifndef VCDIFF_MATCH_INDEX_H
#define VCDIFF_MATCH_INDEX_H

#include <cstdint>
#include <cstring>
#include <vector>

class MatchIndex {
public:
    static constexpr uint64_t kNone = ~0ull;
    static constexpr uint64_t kMaxEntries = 4u << 20;
    static constexpr int kMaxBits = 22;

    // hash_len: 4 or 6 bytes.
    MatchIndex(uint64_t size, size_t hash_len) : len_(hash_len) { reset(size); }

    void reset(uint64_t size) {
        step_ = size <= kMaxEntries ? 1 : (size + kMaxEntries - 1) / kMaxEntries;
        uint64_t entries = size / step_ + 1;
        bits_ = 8;
        while (bits_ < kMaxBits && (1ull << bits_) < entries) bits_++;
        head_.assign((size_t)1 << bits_, 0);
        prev_.resize((size_t)entries);
    }
    uint64_t step() const { return step_; }

    // pos must be a multiple of step, with hash_len bytes at p.
    void insert(const uint8_t* p, uint64_t pos) {
        uint32_t& h = head_[hash(p)];
        uint64_t e = pos / step_;
        prev_[(size_t)e] = h;
        h = (uint32_t)(e + 1);
    }
    // Asks for the table slot of p ahead of its insert: the table is far
    // larger than the caches, and a walk over a file meets it at random.
    void prefetch(const uint8_t* p) const {
#if defined(__GNUC__)
        __builtin_prefetch(&head_[hash(p)], 1);
#else
        (void)p;
#endif
    }
    uint64_t first(const uint8_t* p) const { return at(head_[hash(p)]); }
    uint64_t next(uint64_t pos) const { return at(prev_[(size_t)(pos / step_)]); }

private:
    uint64_t at(uint32_t e) const { return e == 0 ? kNone : (uint64_t)(e - 1) * step_; }
    size_t hash(const uint8_t* p) const {
        uint64_t v = 0;
        if (len_ == 4) memcpy(&v, p, 4);
        else memcpy(&v, p, 6);
        return (size_t)((v * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
    }

    size_t len_;
    uint64_t step_ = 1;
    int bits_ = 8;
    std::vector<uint32_t> head_;
    std::vector<uint32_t> prev_;
};

#endif
