#include "expand_messages.h"

#include "l62c_layout.h"
#include "vest/bytes.h"

uint32_t check_header(const unsigned char* header, const Report* report, ExpandReport* found) {
    const uint32_t check_length = read_le32(header + kCheckLengthOffset);
    const uint32_t expanded_length = read_be32(header + kExpandedLengthOffset);
    if ((uint32_t)(expanded_length + kCheckLengthBias) != check_length) {
        found->header_inconsistent = true;
        report_printf(report, "Dati nell'header incoerenti, proviamo a continuare...\n");
    }
    return expanded_length;
}

void report_counts(const unsigned char* header, uint64_t read, uint32_t undecoded, uint64_t file_length,
                   const Report* report, ExpandReport* found) {
    // The declared length and the count are 32-bit quantities, printed and
    // compared signed.
    const uint32_t declared = read_le32(header + kChunkLengthOffset) + kChunkLengthBias;
    const int32_t discarded = to_signed32(declared - (uint32_t)read + undecoded);
    found->counted = true;
    found->discarded = discarded;
    report_printf(report, "Dati cestinati: %d, %s\n", (int)discarded, discarded > 10 ? "ATTENZIONE" : "OK");

    const long long declared_signed = to_signed32(declared);
    if ((long long)file_length > declared_signed) {
        found->size_relation = 1;
        report_printf(report,
                      "Dimensione del file compresso maggiore di quella indicata nell'header, prova a\n usare Fendola\n");
    } else if ((long long)file_length < declared_signed) {
        found->size_relation = -1;
        report_printf(report,
                      "Dimensione del file compresso minore di quella indicata nell'header,\n forse il file è corrotto\n");
    }
}
