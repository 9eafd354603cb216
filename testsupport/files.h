// Small file and byte helpers for the tests of every tool.
#ifndef VEST_TEST_FILES_H
#define VEST_TEST_FILES_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace vt {

// A private scratch directory, removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Names of the entries below the directory (recursively, "sub/name"),
    // sorted.
    std::vector<std::string> list() const;

private:
    std::string dir_;
};

std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
// Names of the entries of a folder (not below it), sorted.
std::vector<std::string> names_in(const std::string& folder);
void write_file(const std::string& path, const std::string& bytes);
#ifndef _WIN32
// The bytes the file system holds for the file past what its length needs
// in whole blocks: room set aside and not given back.
long long spare_bytes(const std::string& path);
#endif

// Bytes from a list of values: bytes({0x4C, 0x36}).
std::string bytes(std::initializer_list<int> values);
void put_le32(std::string& s, size_t at, uint32_t v);
// A copy of s with the little-endian word v at `at`.
std::string with_le32(std::string s, size_t at, uint32_t v);
void put_le16(std::string& s, size_t at, uint16_t v);
uint32_t get_le32(const std::string& s, size_t at);
// "\n" -> "\r\n": a text file as the tools write it on disk.
std::string crlf(const std::string& lf);
// Hex dump "4C 36 32 43" for readable failure messages.
std::string hex(const std::string& s);

}  // namespace vt

#endif
