#include "expand.h"

#include <cstring>

#include "l62c_layout.h"
#include "platform.h"
#include "result.h"
#include "signed32.h"

namespace {

// The staging buffer: 64 bytes of history (zeros at the start, later the
// last 64 expanded bytes) with the new bytes behind them.
constexpr size_t kStageSize = 32768;
constexpr size_t kHistory = kWindow;
// Checked after each group; a group adds at most 8 * 5 bytes, so the buffer
// can never overflow between two checks.
constexpr size_t kFlushAbove = 32727;
static_assert(kFlushAbove + kItemsPerGroup * kMaxMatch < kStageSize, "a group must always fit behind the threshold");

struct Stage {
    unsigned char buf[kStageSize];
    size_t fill;
};

// Writes the bytes behind the history and keeps the last 64 as the new
// history.  Nothing to write is no failure (and no write call).
bool flush(Stage& s, FILE* dst) {
    size_t n = s.fill - kHistory;
    if (n == 0) return true;
    if (plat_fwrite(s.buf + kHistory, 1, n, dst) != n) return false;
    memmove(s.buf, s.buf + s.fill - kHistory, kHistory);
    s.fill = kHistory;
    return true;
}

}  // namespace

int VEST_estraiL62C(FILE* src, FILE* dst, ExpandReport* report) {
    ExpandReport local;
    ExpandReport& rep = report != nullptr ? *report : local;
    rep = ExpandReport();

    unsigned char header[kHeaderSize];
    if (fseek(src, 0, SEEK_SET) != 0) return kReadFailed;
    if (fread(header, 1, kHeaderSize, src) != kHeaderSize) return kReadFailed;
    if (memcmp(header + kTagOffset, kTag, sizeof kTag) != 0) return kNotL62C;

    const uint32_t chunk_length = read_le32(header + kChunkLengthOffset);
    const uint32_t check_length = read_le32(header + kCheckLengthOffset);
    const uint32_t expanded_length = VEST_leggiBE32(header + kExpandedLengthOffset);
    // 32-bit arithmetic on purpose: a length near 4 GiB wraps as the
    // format's writers computed it.
    if ((uint32_t)(expanded_length + kCheckLengthBias) != check_length) {
        rep.header_inconsistent = true;
        con_printf("Dati nell'header incoerenti, proviamo a continuare...\n");
    }

    Stage stage;
    memset(stage.buf, 0, kHistory);
    stage.fill = kHistory;
    // 64 bits wide so that a match running past a length near 4 GiB cannot
    // wrap the count and restart the loop.
    uint64_t produced = 0;
    uint32_t undecoded = 0;  // items of the last group read that were not decoded

    while (produced < expanded_length) {
        unsigned char group[kGroupSize];
        size_t got = fread(group, 1, kGroupSize, src);
        if (got == 0) {
            undecoded = 0;
            break;
        }
        const size_t items = got - 1;  // a group cut short holds what it holds
        size_t k = 0;
        while (k < items) {
            const unsigned char b = group[1 + k];
            if ((group[0] >> k) & 1u) {
                const unsigned len = match_length(b);
                const size_t back = match_distance(b);  // <= 64 <= fill
                for (unsigned i = 0; i < len; i++, stage.fill++) stage.buf[stage.fill] = stage.buf[stage.fill - back];
                produced += len;
            } else {
                stage.buf[stage.fill++] = b;
                produced += 1;
            }
            k++;
            if (produced >= expanded_length) break;
        }
        undecoded = (uint32_t)(items - k);
        if (stage.fill > kFlushAbove && !flush(stage, dst)) return kWriteFailed;
    }
    if (ferror(src)) return kReadFailed;
    // Flushed here so that a full disk is reported as the failed write it
    // is, before any count is printed.
    if (!flush(stage, dst) || fflush(dst) != 0) return kWriteFailed;
    rep.produced = produced;

    const long read_pos = ftell(src);
    if (read_pos < 0) return kReadFailed;
    if (fseek(src, 0, SEEK_END) != 0) return kReadFailed;
    const long file_length = ftell(src);
    if (file_length < 0) return kReadFailed;

    // The declared length and the count are 32-bit quantities, printed and
    // compared signed.
    const uint32_t declared = chunk_length + kChunkLengthBias;
    const int32_t discarded = to_signed32(declared - (uint32_t)read_pos + undecoded);
    rep.counted = true;
    rep.discarded = discarded;
    con_printf("Dati cestinati: %d, %s\n", (int)discarded, discarded > 10 ? "ATTENZIONE" : "OK");

    const long long declared_signed = to_signed32(declared);
    if ((long long)file_length > declared_signed) {
        rep.size_relation = 1;
        con_printf("Dimensione del file compresso maggiore di quella indicata nell'header, prova a\n usare Fendola\n");
    } else if ((long long)file_length < declared_signed) {
        rep.size_relation = -1;
        con_printf("Dimensione del file compresso minore di quella indicata nell'header,\n forse il file è corrotto\n");
    }
    return kOk;
}
