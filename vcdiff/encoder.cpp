// The encoder: greedy matching with one step of look-ahead against two
// indexes, one over the source (built once), one over the window being
// encoded (built as the window is read).
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "address_cache.h"
#include "code_table.h"
#include "match_index.h"
#include "varint.h"
#include "vcdiff.h"

namespace {

constexpr uint8_t kMagic[5] = {0xD6, 0xC3, 0xC4, 0x00, 0x00};
constexpr uint8_t kWinSource = 0x01;
constexpr size_t kMinMatch = 4;
constexpr size_t kMinRun = 8;
constexpr int kSourceDepth = 48;
constexpr int kTargetDepth = 24;
// A match this long is taken at once, without looking one byte further.
constexpr size_t kGoodEnough = 128;
constexpr size_t kIndexWholeCopy = 64;
// How far around the end of the last copy from the source the bytes after
// it are looked for, and for how many bytes after it.
constexpr uint64_t kNearBack = 16, kNearAhead = 64;
constexpr size_t kNearScan = 24;

// The three sections of a window, filled instruction by instruction.  The
// last instruction waits, so that it can share a code with the next.
class Sections {
public:
    Sections() : table_(vcd_default_table()) {}
    void reset(uint64_t seg_size) {
        data.clear();
        inst.clear();
        addr.clear();
        cache_.clear();
        seg_size_ = seg_size;
        pos_ = 0;
        have_ = false;
    }
    void add(const uint8_t* p, size_t n) {
        data.insert(data.end(), p, p + n);
        push(kVcdAdd, n, 0);
    }
    void run(uint8_t b, size_t n) {
        data.push_back(b);
        push(kVcdRun, n, 0);
    }
    void copy(uint64_t from, size_t n) {
        int mode = encode_address(from, seg_size_ + pos_);
        push(kVcdCopy, n, mode);
    }
    void finish() {
        if (have_) emit_single(pending_);
        have_ = false;
    }
    // What a copy from `from` costs in the address section, estimated
    // without changing the cache.
    int address_cost(uint64_t from, uint64_t here) const {
        int best = vcd_varint_size(from);
        int h = vcd_varint_size(here - from);
        if (h < best) best = h;
        for (uint64_t n : cache_.near)
            if (from >= n && vcd_varint_size(from - n) < best) best = vcd_varint_size(from - n);
        if (cache_.same[from % kVcdSameSlots] == from) best = 1;
        return best;
    }
    uint64_t here() const { return seg_size_ + pos_; }

    std::vector<uint8_t> data, inst, addr;

private:
    struct Inst {
        uint8_t type;
        size_t size;
        int mode;
    };
    void push(uint8_t type, size_t size, int mode) {
        pos_ += size;
        Inst next{type, size, mode};
        if (have_) {
            int code = -1;
            if (pending_.type == kVcdAdd && type == kVcdCopy && pending_.size <= 4 && size <= 18)
                code = table_.add_copy[pending_.size][mode][size];
            else if (pending_.type == kVcdCopy && type == kVcdAdd && pending_.size <= 18 && size <= 4)
                code = table_.copy_add[pending_.size][pending_.mode][size];
            if (code >= 0) {
                inst.push_back((uint8_t)code);
                have_ = false;
                return;
            }
            emit_single(pending_);
        }
        pending_ = next;
        have_ = true;
    }
    void emit_single(const Inst& i) {
        int code = i.size < 256 ? table_.single[i.type][i.mode][i.size] : -1;
        if (code >= 0) {
            inst.push_back((uint8_t)code);
        } else {
            inst.push_back((uint8_t)table_.single[i.type][i.mode][0]);
            vcd_put_varint(&inst, i.size);
        }
    }
    int encode_address(uint64_t from, uint64_t here) {
        int mode = kVcdSelf;
        uint64_t value = from;
        int cost = vcd_varint_size(from);
        if (vcd_varint_size(here - from) < cost) {
            mode = kVcdHere;
            value = here - from;
            cost = vcd_varint_size(value);
        }
        for (int i = 0; i < kVcdNear; i++) {
            uint64_t n = cache_.near[i];
            if (from >= n && vcd_varint_size(from - n) < cost) {
                mode = 2 + i;
                value = from - n;
                cost = vcd_varint_size(value);
            }
        }
        uint64_t slot = from % kVcdSameSlots;
        if (cache_.same[slot] == from && cost > 1) {
            mode = 2 + kVcdNear + (int)(slot / 256);
            addr.push_back((uint8_t)(slot % 256));
        } else {
            vcd_put_varint(&addr, value);
        }
        cache_.update(from);
        return mode;
    }

    const VcdCodeTable& table_;
    VcdAddressCache cache_;
    uint64_t seg_size_ = 0, pos_ = 0;
    bool have_ = false;
    Inst pending_{};
};

struct Match {
    size_t len = 0;   // bytes from the position on
    size_t back = 0;  // bytes before the position that match too
    uint64_t from = 0;
    long gain = 0;    // bytes saved against adding them
};

class Encoder {
public:
    Encoder(const uint8_t* source, uint64_t size) : src_(source), src_size_(size), src_index_(size, kSourceHash) {}

    void index_source() {
        if (src_size_ < kSourceHash) return;
        const uint64_t step = src_index_.step(), ahead = 16 * step;
        for (uint64_t i = 0; i + kSourceHash <= src_size_; i += step) {
            if (i + ahead + kSourceHash <= src_size_) src_index_.prefetch(src_ + i + ahead);
            src_index_.insert(src_ + i, i);
        }
    }

    // Encodes one window of n bytes at w into sections.
    void window(const uint8_t* w, size_t n) {
        s_.reset(src_size_);
        tgt_index_.reset(n);
        expected_ = kNoExpected;
        src_end_ = kNoEnd;
        size_t p = 0, lit = 0;  // lit: where the bytes not yet encoded begin
        size_t indexed = 0;
        while (p < n) {
            for (; indexed < p && indexed + kTargetHash <= n; indexed++) {
                if (indexed + 16 + kTargetHash <= n) tgt_index_.prefetch(w + indexed + 16);
                tgt_index_.insert(w + indexed, indexed);
            }
            Match m = best(w, n, p, lit);
            size_t run = run_at(w, n, p);
            if (run >= kMinRun && run >= m.len + m.back) {
                if (p > lit) s_.add(w + lit, p - lit);
                s_.run(w[p], run);
                p += run;
                lit = p;
                continue;
            }
            if (m.gain <= 0) {
                p++;
                continue;
            }
            if (m.len < kGoodEnough && p + 1 < n) {
                for (; indexed < p + 1 && indexed + kTargetHash <= n; indexed++) tgt_index_.insert(w + indexed, indexed);
                Match next = best(w, n, p + 1, lit);
                if (next.gain > m.gain + 1) {
                    p++;
                    continue;
                }
            }
            size_t start = p - m.back;
            if (start > lit) s_.add(w + lit, start - lit);
            s_.copy(m.from - m.back, m.len + m.back);
            // The inside of a long copy is found again through its source;
            // only its end is worth indexing for the window itself.
            if (m.len > kIndexWholeCopy) indexed = std::max(indexed, p + m.len - kIndexWholeCopy / 2);
            expected_ = m.from < src_size_ ? (long long)m.from - (long long)p : kNoExpected;
            if (m.from < src_size_) {
                src_end_ = m.from + m.len;
                copy_end_ = p + m.len;
            }
            p += m.len;
            lit = p;
        }
        if (n > lit) s_.add(w + lit, n - lit);
        s_.finish();
    }

    const Sections& sections() const { return s_; }

private:
    static constexpr size_t kSourceHash = 6;
    static constexpr size_t kTargetHash = 4;

    static size_t common(const uint8_t* a, const uint8_t* b, size_t max) {
        size_t k = 0;
        while (k + 8 <= max) {
            uint64_t x, y;
            memcpy(&x, a + k, 8);
            memcpy(&y, b + k, 8);
            if (x != y) {
                uint64_t d = x ^ y;
                // Little-endian loads: the first byte that differs is the lowest.
                int i = 0;
                while ((d & 0xFF) == 0) {
                    d >>= 8;
                    i++;
                }
                return k + (size_t)i;
            }
            k += 8;
        }
        while (k < max && a[k] == b[k]) k++;
        return k;
    }

    static size_t run_at(const uint8_t* w, size_t n, size_t p) {
        if (p + kMinRun > n || w[p] != w[p + 1] || w[p] != w[p + kMinRun - 1]) return 0;
        size_t k = 1;
        while (p + k < n && w[p + k] == w[p]) k++;
        return k;
    }

    void consider(Match* best, size_t len, size_t back, uint64_t from, uint64_t here) {
        size_t total = len + back;
        if (total < kMinMatch) return;
        // The copy's code, size and address, and the code the bytes after
        // it then need for an add of their own.
        long cost = 2 + s_.address_cost(from - back, here - back) + (total > 18 ? vcd_varint_size(total) : 0);
        long gain = (long)total - cost;
        if (gain > best->gain) *best = Match{len, back, from, gain};
    }

    Match best(const uint8_t* w, size_t n, size_t p, size_t lit) {
        Match m;
        uint64_t here = src_size_ + p;
        size_t max_back = p - lit;
        // Where the last copy from the source would go on: an edit that
        // keeps the size lines the rest up with it.
        if (expected_ != kNoExpected && (uint64_t)((long long)p + expected_) < src_size_)
            try_source(&m, w, n, p, (uint64_t)((long long)p + expected_), max_back, here);
        // Just after a copy from the source, a word replaced by another of
        // a different length: the source goes on a few bytes further.
        if (src_end_ != kNoEnd && p - copy_end_ < kNearScan) {
            uint64_t lo = src_end_ > kNearBack ? src_end_ - kNearBack : 0;
            uint64_t hi = std::min<uint64_t>(src_end_ + kNearAhead, src_size_);
            for (uint64_t c = lo; c < hi && m.len < kGoodEnough; c++)
                if (src_[c] == w[p]) try_source(&m, w, n, p, c, max_back, here);
        }
        if (p + kSourceHash <= n && src_size_ >= kSourceHash) {
            int depth = kSourceDepth;
            for (uint64_t c = src_index_.first(w + p); c != MatchIndex::kNone && depth-- > 0 && m.len < kGoodEnough;
                 c = src_index_.next(c))
                try_source(&m, w, n, p, c, max_back, here);
        }
        if (p + kTargetHash <= n) {
            int depth = kTargetDepth;
            for (uint64_t c = tgt_index_.first(w + p); c != MatchIndex::kNone && depth-- > 0 && m.len < kGoodEnough;
                 c = tgt_index_.next(c)) {
                if (m.len > 0 && (m.len >= n - p || w[c + m.len] != w[p + m.len])) continue;
                size_t len = common(w + c, w + p, n - p);
                if (len < kTargetHash) continue;
                size_t back = 0;
                while (back < max_back && back < c && w[c - back - 1] == w[p - back - 1]) back++;
                consider(&m, len, back, src_size_ + c, here);
            }
        }
        return m;
    }

    void try_source(Match* m, const uint8_t* w, size_t n, size_t p, uint64_t c, size_t max_back, uint64_t here) {
        size_t max = (size_t)(src_size_ - c < n - p ? src_size_ - c : n - p);
        // A candidate that cannot beat the best so far differs at its end.
        if (m->len > 0 && (m->len >= max || src_[c + m->len] != w[p + m->len])) return;
        size_t len = common(src_ + c, w + p, max);
        if (len < kMinMatch) return;
        size_t back = 0;
        while (back < max_back && back < c && src_[c - back - 1] == w[p - back - 1]) back++;
        consider(m, len, back, c, here);
    }

    const uint8_t* src_;
    uint64_t src_size_;
    // The last copy from the source: its source position less its target
    // position, where the bytes after the next edit are looked for first.
    static constexpr long long kNoExpected = -(1ll << 62);
    long long expected_ = kNoExpected;
    // The end of that copy in the source and in the window.
    static constexpr uint64_t kNoEnd = ~0ull;
    uint64_t src_end_ = kNoEnd;
    size_t copy_end_ = 0;
    MatchIndex src_index_;
    MatchIndex tgt_index_{0, kTargetHash};  // sized for each window
    Sections s_;
};

struct Out {
    VcdWriter w;
    bool ok = true;
    void put(const std::vector<uint8_t>& b) {
        if (ok && !b.empty() && w.write(w.ctx, b.data(), b.size()) != 0) ok = false;
    }
};

}  // namespace

int vcdiff_encode(const uint8_t* source, uint64_t source_size, VcdReader target, VcdWriter out, std::string* why) {
    if (source_size > kVcdMaxFile) {
        *why = "l'originale supera 4 GiB";
        return -1;
    }
    try {
        Encoder enc(source, source_size);
        enc.index_source();
        Out o{out};
        o.put(std::vector<uint8_t>(kMagic, kMagic + sizeof kMagic));
        std::vector<uint8_t> buf(kVcdWindow), head;
        uint64_t total = 0;
        bool first = true;
        for (;;) {
            size_t got = 0;
            while (got < buf.size()) {
                long long r = target.read(target.ctx, buf.data() + got, buf.size() - got);
                if (r < 0) {
                    *why = "Impossibile leggere il file tradotto";
                    return -1;
                }
                if (r == 0) break;
                got += (size_t)r;
            }
            total += got;
            if (total > kVcdMaxFile) {
                *why = "il file tradotto supera 4 GiB";
                return -1;
            }
            // An empty target still gets one window: some decoders take a
            // delta without any for a damaged one.
            if (got == 0 && !first) break;
            first = false;
            enc.window(buf.data(), got);
            const Sections& s = enc.sections();
            std::vector<uint8_t> body;
            vcd_put_varint(&body, got);
            body.push_back(0);
            vcd_put_varint(&body, s.data.size());
            vcd_put_varint(&body, s.inst.size());
            vcd_put_varint(&body, s.addr.size());
            head.clear();
            if (source_size > 0) {
                head.push_back(kWinSource);
                vcd_put_varint(&head, source_size);
                vcd_put_varint(&head, 0);
            } else {
                head.push_back(0);
            }
            vcd_put_varint(&head, body.size() + s.data.size() + s.inst.size() + s.addr.size());
            o.put(head);
            o.put(body);
            o.put(s.data);
            o.put(s.inst);
            o.put(s.addr);
            if (!o.ok) {
                *why = "Impossibile scrivere il delta";
                return -1;
            }
            if (got < buf.size()) break;
        }
        return 0;
    } catch (const std::bad_alloc&) {
        *why = "Errore nell'allocazione della memoria";
        return -1;
    }
}
