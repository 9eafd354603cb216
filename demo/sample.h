// Writes the members of the sample archive into a folder: the script file
// before compression, the texture, the font tilemap and the item table.
#ifndef VEST_DEMO_SAMPLE_H
#define VEST_DEMO_SAMPLE_H

#include <string>

namespace demo {

// File names of the members, inside the sample folder, in archive order.
// The script is written uncompressed; the pass compresses it into
// kSampleScriptPacked before packing the archive.
constexpr const char* kSampleScript = "script.dat";
constexpr const char* kSampleScriptPacked = "script.l62c";
constexpr const char* kSampleTexture = "village.pvr";
constexpr const char* kSampleFont = "eng24.fnt";
constexpr const char* kSampleItems = "items.bin";

enum SampleResult {
    kSampleWritten = 0,
    kSampleScriptFault = 1,  // the scene's script block could not be built
    kSampleWriteFailed = 2,  // a member file could not be written
};

// Writes the four members into `dir` (which must exist).
SampleResult writeSample(const std::string& dir);

}  // namespace demo

#endif
