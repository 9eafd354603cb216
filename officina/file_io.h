// Whole files in and out of the work folder and the destination.
#ifndef OFFICINA_FILE_IO_H
#define OFFICINA_FILE_IO_H

#include <cstdint>
#include <string>
#include <vector>

// Reads a whole regular file of at most max bytes.  @return "" or an
// Italian message naming the file.
std::string read_whole(const std::string& path, uint64_t max, std::vector<unsigned char>* out);
std::string read_text(const std::string& path, uint64_t max, std::string* out);
// The content hash of the same, read through a small buffer, as read_whole
// would read it.
std::string hash_whole(const std::string& path, uint64_t max, std::string* hex);

// Writes the file beside its place and puts it there once complete, so a
// failure leaves no half-written file.  Creates the folders above it.
// @return "" or an Italian message naming the file.
std::string write_whole(const std::string& path, const void* data, size_t n);

// Copies a regular file of at most max bytes through a small buffer, as
// write_whole puts it in place, and gives its size and content hash.
// @return "" or an Italian message naming the file.
std::string copy_whole(const std::string& from, const std::string& to, uint64_t max, uint64_t* size, std::string* hash);

// The size and modification time (in the file system's units) of a
// regular file that is no link.  @return false for anything else.
bool file_stamp(const std::string& path, uint64_t* size, long long* stamp);

// Reads up to n bytes from the start of a file.  @return "" or a message.
std::string read_head(const std::string& path, size_t n, std::vector<unsigned char>* out);

// Creates a folder and those above it.  @return "" or a message.
std::string make_folders(const std::string& path);

// The folder part of a path ("a/b" for "a/b/c"; "" for "c").
std::string parent_of(const std::string& path);

// "a" + "/" + "b", with nothing added around an empty side.
std::string join_path(const std::string& a, const std::string& b);

#endif
