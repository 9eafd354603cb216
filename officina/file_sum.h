// What patch tools show of a file to tell its versions apart: size, CRC-32
// and SHA-1.
#ifndef OFFICINA_FILE_SUM_H
#define OFFICINA_FILE_SUM_H

#include <cstdint>
#include <string>

#include "vest/crc32.h"
#include "vest/sha1.h"

struct FileSum {
    uint64_t size = 0;
    uint32_t crc32 = 0;
    std::string sha1;  // 40 lowercase hex digits
    bool operator==(const FileSum& o) const { return size == o.size && crc32 == o.crc32 && sha1 == o.sha1; }
    bool operator!=(const FileSum& o) const { return !(*this == o); }
};

// The sums of bytes that pass by piece by piece.
class SumStream {
public:
    void add(const void* data, size_t n) {
        size_ += n;
        crc_ = crc32_update(crc_, data, n);
        sha_.add(data, n);
    }
    FileSum sum() {
        FileSum s;
        s.size = size_;
        s.crc32 = crc_;
        s.sha1 = sha_.hex();
        return s;
    }

private:
    uint64_t size_ = 0;
    uint32_t crc_ = 0;
    Sha1 sha_;
};

// The sums of a whole regular file.  @return "" or an Italian message.
std::string sum_file(const std::string& path, FileSum* out);

std::string crc32_hex(uint32_t crc);
// "1234 byte, CRC32 0a1b2c3d, SHA-1 …", as the messages and the players'
// page show it.
std::string describe_sum(const FileSum& s);

#endif
