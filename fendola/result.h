// What the Fendola workers report back.
#ifndef FENDOLA_RESULT_H
#define FENDOLA_RESULT_H

enum FendolaResult {
    kSplitNoMemory = -1,    // the copy buffer cannot be allocated
    kSplitOk = 0,
    kSplitReadError = 1,    // read, seek or position query on the input, or a resource cut short
    kSplitWriteError = 2,   // a write to a part file
    kSplitCreateError = 3,  // a part file cannot be created
    kSplitPartIsInput = 4,  // a part would be written over the input
};

// Whether unrecognised data is searched for the next header.
enum class SplitSearch { kHeadersOnly, kSearchUnknown };

#endif
