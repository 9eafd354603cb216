// The type suffix of an extracted member, from its first four bytes.
#ifndef ARCOLET_MEMBER_TYPE_H
#define ARCOLET_MEMBER_TYPE_H

#include <cstddef>

// The type indexes, in the order of afs_suffix.
enum AfsMemberType { kTypeUnknown, kTypeAfs, kTypeL62c, kTypePvmh, kTypeGbixPvr, kTypePvrtPvr, kTypeGixl, kTypeDsth };

// Suffix names by detected type; index 0 is "unkn".
extern const char* const afs_suffix[8];

// The type index of the n bytes at p: 0 unless n is at least 4 and they
// begin with one of the known magics.
int afs_member_type(const unsigned char* p, size_t n);

#endif
