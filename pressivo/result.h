// What a Pressivo worker returns to the entry function, which alone turns it
// into the final message and the exit status.
#ifndef PRESSIVO_RESULT_H
#define PRESSIVO_RESULT_H

enum PressivoResult {
    kOk = 0,
    kNoMemory = -1,    // the source's block could not be allocated
    kNotL62C = 1,      // the source does not begin with the four bytes "L62C"
    kReadFailed = 2,   // a read, seek or position query of the source failed
    kWriteFailed = 3,  // a write, seek or position query of the destination failed
    kTooLarge = 4,     // the source is longer than an L62C header can describe
};

#endif
