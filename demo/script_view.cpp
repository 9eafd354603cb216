#include "script_view.h"

namespace demo {

bool readScriptView(const Bytes& file, ScriptView& view) {
    view = ScriptView();
    if (!hasField(file, 0, kScriptHeaderSize)) return false;
    view.blockSize = readLe32(&file[kBlockSizeOffset]);
    view.blockOffset = readLe32(&file[kBlockOffsetOffset]);
    for (size_t k = 0; k < kBehindWordCount; k++) view.behind[k] = readLe32(&file[behindWordOffset(k)]);
    view.trailer = readLe32(&file[kTrailerWordOffset]);
    if (!hasField(file, view.blockOffset, view.blockSize) || view.blockSize < 8) return false;

    const uint8_t* block = &file[view.blockOffset];
    view.tableSize = readLe32(block);
    if (view.tableSize < 8 || view.tableSize % kStanzaEntrySize != 0 || view.tableSize > view.blockSize) return false;
    const uint32_t area = view.blockSize - view.tableSize;
    const size_t n = (view.tableSize - 8) / kStanzaEntrySize;
    for (size_t k = 0; k < n; k++) {
        const uint8_t* entry = block + 4 + kStanzaEntrySize * k;
        uint32_t start = uint32_t(readLe16(entry + 2)) * kStanzaUnit;
        uint32_t end = uint32_t(readLe16(entry + kStanzaEntrySize + 2)) * kStanzaUnit;
        if (end > area) end = area;
        if (start > end) return false;
        view.labels.push_back(uint16_t(entry[0] | (entry[1] << 8)));
        view.stanzaStart.push_back(start);
        view.stanzaLength.push_back(end - start);
    }
    return true;
}

}  // namespace demo
