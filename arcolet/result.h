// What an Arcolet worker reports back to the entry function.
#ifndef ARCOLET_RESULT_H
#define ARCOLET_RESULT_H

// Extraction (VEST_estraiAFS) and creation (VEST_creaAFS) number their
// outcomes separately; the values are the ones the message table expects.
enum ArcoletResult {
    kAfsOk = 0,

    // extraction
    kAfsNotAnArchive = 1,
    kAfsHeaderReadError = 2,
    kAfsMemberReadError = 3,
    kAfsMemberCreateError = 4,
    kAfsMemberWriteError = 5,

    // creation: 2 + i names input file i
    kAfsArchiveWriteError = 1,
    kAfsInputErrorBase = 2,
};

#endif
