// The expander behind "Pressivo -e".
#ifndef PRESSIVO_EXPAND_H
#define PRESSIVO_EXPAND_H

#include <cstdint>
#include <cstdio>

#include "vest/report.h"

// What an expansion found, for callers that check it without reading the
// messages (tests, the fuzz harnesses).
struct ExpandReport {
    bool header_inconsistent = false;  // check_length != expanded_length + 16
    uint64_t produced = 0;             // bytes written to the destination
    bool counted = false;              // the discarded count was printed
    int32_t discarded = 0;             // the printed discarded count
    int size_relation = 0;             // file length vs chunk_length + 8: 1 longer, -1 shorter, 0 equal
};

// Expands the L62C file src (binary, read) into dst (binary, empty).  The
// source is read in large blocks and the output staged in one fixed
// 32768-byte buffer, so memory does not grow with the file.  Prints the
// header warning, the discarded count and the file-size warnings to report
// as it goes; none of them changes the result.  A last match that runs
// past expanded_length is written whole.
// @return kOk; kNotL62C when the first four bytes are not "L62C";
//         kReadFailed when the header is short or a read, seek or position
//         query of src fails; kWriteFailed when a write to dst fails.
int VEST_estraiL62C(FILE* src, FILE* dst, const Report* report, ExpandReport* found = nullptr);

#endif
