// Zip files of stored members, as a patch travels in one file: the writer
// and the reader of just that (no compression, no zip64: at most 65535
// members and 4 GiB).
#ifndef OFFICINA_ZIP_H
#define OFFICINA_ZIP_H

#include <cstdint>
#include <string>
#include <vector>

struct ZipMember {
    std::string name;     // "/" between folders
    uint64_t offset = 0;  // of the member's bytes in the zip
    uint64_t size = 0;
    uint32_t crc32 = 0;
};

// Bytes of the zip at a position.  @return 0 when all n were read.
struct ZipBytes {
    int (*read_at)(void* ctx, uint64_t pos, void* buf, size_t n);
    void* ctx;
    uint64_t size;  // of the whole zip
};

// Reads the central directory and every local header it points to.  Refuses
// compressed, encrypted, split or zip64 members, members that overlap the
// directory or lie outside the file, and names that are no safe relative
// path or come twice; folder entries are left out.  @return "" or an Italian
// message.
std::string zip_read_directory(const ZipBytes& zip, std::vector<ZipMember>* members);

// Writes the zip of these files (name in the zip, file on disk) at dest,
// put in place once complete.  @return "" or an Italian message.
struct ZipInput {
    std::string name;
    std::string file;
};
std::string zip_write(const std::string& dest, const std::vector<ZipInput>& inputs);

#endif
