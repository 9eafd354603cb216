// Puts a script block into a script file (".dat") the way the game's files
// hold one: a header, data before the block, the block, and records behind
// it that header words locate.
#ifndef VEST_DEMO_SCRIPT_FILE_H
#define VEST_DEMO_SCRIPT_FILE_H

#include <cstddef>

#include "bytes.h"

namespace demo {

constexpr size_t kSampleHeaderSize = 256;
constexpr size_t kSampleDataBefore = 64;
// The sample's block offset: header, then the data before the block.
constexpr size_t kSampleBlockOffset = kSampleHeaderSize + kSampleDataBefore;
// The behind-the-block words that the sample leaves 0, to show that they
// stay 0 after a translation.
constexpr size_t kSampleZeroWords[] = {5, 9};

// Builds the whole script file around `block` into `file`.
void makeScriptFile(const Bytes& block, Bytes& file);

}  // namespace demo

#endif
