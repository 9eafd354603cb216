// Pressivo's two directions on bytes in memory, for programs that run it
// in-process (the workbench).  No files, no console; thread-safe.
#ifndef PRESSIVO_L62C_BYTES_H
#define PRESSIVO_L62C_BYTES_H

#include <cstddef>
#include <vector>

// *out: exactly the bytes `Pressivo -e` writes for an L62C file of these
// bytes.  @return 0 or Pressivo's result code (result.h).
int l62c_expand_bytes(const unsigned char* in, size_t n, std::vector<unsigned char>* out);

// *out: exactly the L62C file `Pressivo -c` writes for a file of these
// bytes.  @return 0 or Pressivo's result code (result.h).
int l62c_compress_bytes(const unsigned char* in, size_t n, std::vector<unsigned char>* out);

#endif
