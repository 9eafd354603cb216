// Bounds on what apri opens: a damaged or hostile file ends in a clear
// message, never in a crash or a full disk.
#ifndef OFFICINA_WORK_LIMITS_H
#define OFFICINA_WORK_LIMITS_H

#include <cstdint>

constexpr int kMaxDepth = 32;                         // containers inside containers
constexpr uint32_t kMaxMembers = 200000;              // members of one container
constexpr long kMaxNodes = 2000000;                   // files and members of one work folder
constexpr uint64_t kMaxFileSize = 0xFFFFFFFFull;      // a 32-bit archive field's reach
constexpr uint64_t kMaxExpanded = 64ull << 20;        // an L62C file expanded in memory
constexpr uint64_t kMaxText = 256ull << 20;           // an editable text read back
constexpr uint64_t kMemoryBudget = 1ull << 30;        // bytes of files apri's workers hold at once
constexpr uint64_t kMaxPatchedBlock = 64ull << 20;    // an archive's header block or name table patched in memory
constexpr uint64_t kStreamAbove = 16ull << 20;        // a file of no known kind this large is copied, not read

#endif
