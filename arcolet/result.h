// What the Arcolet workers report back to the entry function.
#ifndef ARCOLET_RESULT_H
#define ARCOLET_RESULT_H

// Outcome of an extraction (VEST_estraiAFS).
enum ExtractResult {
    kExtractNoMemory = -1,
    kExtractOk = 0,
    kExtractNotAnArchive = 1,
    kExtractHeaderReadError = 2,
    kExtractMemberReadError = 3,
    kExtractMemberCreateError = 4,
    kExtractMemberWriteError = 5,
    kExtractMemberIsArchive = 6,  // a member's name leads to the archive being read
};

// Outcome of a creation (VEST_creaAFS); which input failed is told apart.
enum CreateResult {
    kCreateOk = 0,
    kCreateArchiveWriteError = 1,
    kCreateInputError = 2,  // an input cannot be opened or read
};

// How extracted members are named.
enum class MemberNames {
    kNumbers,        // "01"
    kNumbersAndType, // "01.l62c"
};

#endif
