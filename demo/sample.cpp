#include "sample.h"

#include "file_io.h"
#include "font.h"
#include "item_table.h"
#include "sample_script.h"
#include "texture.h"

namespace demo {

SampleResult writeSample(const std::string& dir) {
    Bytes script;
    if (sampleScriptFile(script) != kBuilt) return kSampleScriptFault;
    const std::string base = dir + "/";
    bool ok = writeFile(base + kSampleScript, script);
    ok = ok && writeFile(base + kSampleTexture, sampleTexture(kSampleTextureSide));
    ok = ok && writeFile(base + kSampleFont, packTilemap(sampleGlyphs()));
    ok = ok && writeFile(base + kSampleItems, sampleItemTable());
    return ok ? kSampleWritten : kSampleWriteFailed;
}

}  // namespace demo
