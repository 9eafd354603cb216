// A whole input file in memory: the workers run on bytes, so that a file is
// read once and a program without files can run them too.
#ifndef SCRIBANT_FILE_BYTES_H
#define SCRIBANT_FILE_BYTES_H

#include <cstdio>
#include <vector>

// Reads f (opened for binary reading) from its start to its end.
// @return kOk; kFileFailed when it cannot be positioned or read whole;
//         kAllocFailed.
int read_stream(FILE* f, std::vector<unsigned char>* out);

#endif
