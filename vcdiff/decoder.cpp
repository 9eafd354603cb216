// The decoder: every size, address and section length of the delta is
// checked against what is really there before it is used.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "address_cache.h"
#include "adler32.h"
#include "code_table.h"
#include "varint.h"
#include "vcdiff.h"

namespace {

constexpr uint8_t kMagic[4] = {0xD6, 0xC3, 0xC4, 0x00};
constexpr uint8_t kHdrSecondary = 0x01, kHdrCodeTable = 0x02, kHdrAppHeader = 0x04;
constexpr uint8_t kWinSource = 0x01, kWinTarget = 0x02, kWinAdler = 0x04;
constexpr uint64_t kMaxAppHeader = 1u << 20;
// A window's delta encoding: its sections cannot outgrow the window by much
// (every instruction byte adds at least one target byte but for sizes and
// a stray noop code); what is larger is hostile.
constexpr uint64_t kMaxDeltaEncoding = 4 * kVcdMaxWindow;

struct Decoder {
    const uint8_t* source;
    uint64_t source_size;
    VcdReader in;
    VcdWriter out;
    const VcdReadBack* back;
    uint64_t max_target;
    std::string* why;
    uint64_t written = 0;
    long window = 0;
    std::vector<uint8_t> encoding, target, segment_copy;

    bool fail(const std::string& m) {
        *why = window > 0 ? "delta VCDIFF non valido, finestra " + std::to_string(window) + ": " + m
                          : "delta VCDIFF non valido: " + m;
        return false;
    }

    // n bytes exactly; *eof set when not one byte came.
    bool read_exact(void* buf, size_t n, bool* eof = nullptr) {
        size_t got = 0;
        while (got < n) {
            long long r = in.read(in.ctx, (uint8_t*)buf + got, n - got);
            if (r < 0) {
                *why = "Impossibile leggere il delta";
                return false;
            }
            if (r == 0) break;
            got += (size_t)r;
        }
        if (got == n) return true;
        if (eof != nullptr && got == 0) {
            *eof = true;
            return false;
        }
        return fail("il file finisce a metà");
    }
    bool read_byte(uint8_t* b) { return read_exact(b, 1); }
    bool read_varint(uint64_t* v) {
        uint64_t r = 0;
        for (int i = 0; i < 10; i++) {
            uint8_t b;
            if (!read_byte(&b)) return false;
            if (r >> 57) break;
            r = (r << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) {
                *v = r;
                return true;
            }
        }
        return fail("numero fuori misura");
    }

    bool header() {
        uint8_t h[5];
        if (!read_exact(h, sizeof h)) return fail("il file è più corto di un'intestazione");
        if (memcmp(h, kMagic, 3) != 0) return fail("non è un delta VCDIFF");
        if (h[3] != kMagic[3]) return fail("versione " + std::to_string(h[3]) + " del formato non supportata");
        uint8_t ind = h[4];
        if (ind & ~(kHdrSecondary | kHdrCodeTable | kHdrAppHeader)) return fail("intestazione con bit sconosciuti");
        if (ind & kHdrSecondary) {
            uint8_t id;
            if (!read_byte(&id)) return false;
            *why = "il delta usa una compressione secondaria (codice " + std::to_string(id) +
                   "), che Officina non legge: va rifatto senza (per esempio xdelta3 -S none)";
            return false;
        }
        if (ind & kHdrCodeTable) {
            *why = "il delta usa una tabella di codici propria, che Officina non legge";
            return false;
        }
        if (ind & kHdrAppHeader) {
            uint64_t n = 0;
            if (!read_varint(&n)) return false;
            if (n > kMaxAppHeader) return fail("intestazione dell'applicazione troppo lunga");
            std::vector<uint8_t> skip((size_t)n);
            if (!read_exact(skip.data(), skip.size())) return false;
        }
        return true;
    }

    // One window; *done when the delta ended before it.
    bool next_window(bool* done) {
        uint8_t ind;
        bool eof = false;
        if (!read_exact(&ind, 1, &eof)) {
            *done = eof;
            return eof;
        }
        window++;
        if (ind & ~(kWinSource | kWinTarget | kWinAdler)) return fail("indicatore con bit sconosciuti");
        if ((ind & kWinSource) && (ind & kWinTarget)) return fail("segmento sia dall'origine sia dal risultato");
        uint64_t seg_size = 0, seg_pos = 0;
        const uint8_t* seg = nullptr;
        if (ind & (kWinSource | kWinTarget)) {
            if (!read_varint(&seg_size) || !read_varint(&seg_pos)) return false;
            if (ind & kWinSource) {
                if (seg_pos > source_size || seg_size > source_size - seg_pos)
                    return fail("segmento oltre la fine dell'origine (" + std::to_string(source_size) + " byte)");
                seg = source + seg_pos;
            } else {
                if (seg_pos > written || seg_size > written - seg_pos) return fail("segmento oltre il risultato già scritto");
                if (seg_size > kVcdMaxTargetSegment) return fail("segmento del risultato troppo grande");
                if (back == nullptr || back->read_at == nullptr) return fail("segmento dal risultato non leggibile qui");
                segment_copy.resize((size_t)seg_size);
                if (seg_size > 0 && back->read_at(back->ctx, seg_pos, segment_copy.data(), (size_t)seg_size) != 0) {
                    *why = "Impossibile rileggere il risultato già scritto";
                    return false;
                }
                seg = segment_copy.data();
            }
        }
        uint64_t enc_size = 0;
        if (!read_varint(&enc_size)) return false;
        if (enc_size > kMaxDeltaEncoding) return fail("finestra troppo grande");
        // Read in pieces, so that a length the file does not back takes no
        // memory beyond the bytes that are there.
        encoding.clear();
        while (encoding.size() < enc_size) {
            size_t at = encoding.size();
            size_t piece = (size_t)std::min<uint64_t>(enc_size - at, 1u << 20);
            encoding.resize(at + piece);
            if (!read_exact(encoding.data() + at, piece)) return false;
        }
        const uint8_t* p = encoding.data();
        const uint8_t* end = p + encoding.size();
        uint64_t tlen = 0, data_len = 0, inst_len = 0, addr_len = 0;
        if (!vcd_get_varint(&p, end, &tlen)) return fail("lunghezza del risultato illeggibile");
        if (tlen > kVcdMaxWindow) return fail("finestra di " + std::to_string(tlen) + " byte, oltre il massimo");
        if (tlen > max_target - written) return fail("il risultato supererebbe la dimensione massima");
        if (p == end) return fail("manca l'indicatore delle sezioni");
        uint8_t delta_ind = *p++;
        if (delta_ind != 0) return fail("sezioni compresse, che Officina non legge");
        if (!vcd_get_varint(&p, end, &data_len) || !vcd_get_varint(&p, end, &inst_len) ||
            !vcd_get_varint(&p, end, &addr_len))
            return fail("lunghezze delle sezioni illeggibili");
        uint32_t adler = 0;
        if (ind & kWinAdler) {
            if (end - p < 4) return fail("manca la somma di controllo");
            adler = ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
            p += 4;
        }
        uint64_t left = (uint64_t)(end - p);
        if (data_len > left || inst_len > left - data_len || addr_len != left - data_len - inst_len)
            return fail("le sezioni non corrispondono alla lunghezza della finestra");
        const uint8_t* data = p;
        const uint8_t* inst = data + data_len;
        const uint8_t* addr = inst + inst_len;
        if (!run(seg, seg_size, tlen, data, inst, addr, addr + addr_len)) return false;
        if ((ind & kWinAdler) && vcd_adler32(target.data(), target.size()) != adler)
            return fail("somma di controllo Adler-32 diversa: il risultato non è quello atteso");
        if (!target.empty() && out.write(out.ctx, target.data(), target.size()) != 0) {
            *why = "Impossibile scrivere il risultato";
            return false;
        }
        written += target.size();
        *done = false;
        return true;
    }

    bool address(int mode, uint64_t here, const uint8_t** a, const uint8_t* end, VcdAddressCache& cache, uint64_t* out_addr) {
        uint64_t v;
        if (mode >= 2 + kVcdNear) {
            if (*a == end) return fail("sezione degli indirizzi finita");
            v = cache.same[(mode - 2 - kVcdNear) * 256 + *(*a)++];
        } else {
            if (!vcd_get_varint(a, end, &v)) return fail("sezione degli indirizzi finita o illeggibile");
            if (mode == kVcdHere) {
                if (v > here) return fail("copia da prima dell'inizio");
                v = here - v;
            } else if (mode >= 2) {
                uint64_t base = cache.near[mode - 2];
                if (v > UINT64_MAX - base) return fail("indirizzo fuori misura");
                v += base;
            }
        }
        if (v >= here) return fail("copia da un punto non ancora scritto");
        cache.update(v);
        *out_addr = v;
        return true;
    }

    bool run(const uint8_t* seg, uint64_t seg_size, uint64_t tlen, const uint8_t* data, const uint8_t* inst,
             const uint8_t* addr, const uint8_t* addr_end) {
        const VcdCodeTable& table = vcd_default_table();
        const uint8_t* data_end = inst;
        const uint8_t* inst_end = addr;
        target.resize((size_t)tlen);
        uint8_t* t = target.data();
        uint64_t pos = 0;
        VcdAddressCache cache;
        cache.clear();
        while (inst < inst_end) {
            const VcdCode& c = table.code[*inst++];
            for (int half = 0; half < 2; half++) {
                uint8_t type = half == 0 ? c.type1 : c.type2;
                if (type == kVcdNoop) continue;
                uint64_t size = half == 0 ? c.size1 : c.size2;
                int mode = half == 0 ? c.mode1 : c.mode2;
                if (size == 0 && !vcd_get_varint(&inst, inst_end, &size)) return fail("sezione delle istruzioni illeggibile");
                if (size > tlen - pos) return fail("le istruzioni scrivono oltre la fine della finestra");
                if (type == kVcdAdd) {
                    if (size > (uint64_t)(data_end - data)) return fail("sezione dei dati finita");
                    if (size > 0) memcpy(t + pos, data, (size_t)size);
                    data += size;
                } else if (type == kVcdRun) {
                    if (data == data_end) return fail("sezione dei dati finita");
                    uint8_t b = *data++;
                    if (size > 0) memset(t + pos, b, (size_t)size);
                } else {
                    uint64_t here = seg_size + pos, from = 0;
                    if (!address(mode, here, &addr, addr_end, cache, &from)) return false;
                    // A copy of nothing still takes its address and its place in the cache.
                    if (size > 0) copy(seg, seg_size, from, t + pos, size);
                }
                pos += size;
            }
        }
        if (pos != tlen) return fail("le istruzioni danno " + std::to_string(pos) + " byte invece di " + std::to_string(tlen));
        if (data != data_end || addr != addr_end) return fail("sezioni con byte avanzati");
        return true;
    }

    // From the segment, then from the window itself; a copy may overlap
    // what it writes, repeating the bytes before it.
    void copy(const uint8_t* seg, uint64_t seg_size, uint64_t from, uint8_t* to, uint64_t size) {
        if (from < seg_size) {
            uint64_t n = size < seg_size - from ? size : seg_size - from;
            memcpy(to, seg + from, (size_t)n);
            to += n;
            size -= n;
            from = seg_size;
        }
        const uint8_t* src = target.data() + (from - seg_size);
        if (src + size <= to) memcpy(to, src, (size_t)size);
        else
            for (uint64_t i = 0; i < size; i++) to[i] = src[i];
    }
};

}  // namespace

int vcdiff_decode(const uint8_t* source, uint64_t source_size, VcdReader delta, VcdWriter out, const VcdReadBack* back,
                  uint64_t max_target, std::string* why) {
    Decoder d;
    d.source = source;
    d.source_size = source_size;
    d.in = delta;
    d.out = out;
    d.back = back;
    d.max_target = max_target;
    d.why = why;
    try {
        if (!d.header()) return -1;
        for (;;) {
            bool done = false;
            if (!d.next_window(&done)) return -1;
            if (done) return 0;
        }
    } catch (const std::bad_alloc&) {
        *why = "Errore nell'allocazione della memoria";
        return -1;
    }
}
