// One loop spread over threads, for work that is cut into pieces up front
// (the manifest's entries, the work folder's top folders).
#ifndef OFFICINA_PARALLEL_H
#define OFFICINA_PARALLEL_H

#include <cstddef>
#include <functional>

class Pool;

// The members of an archive that one task on a pool takes: an archive has
// thousands, and each task costs the pool a lock and a wake-up.
constexpr size_t kMembersATask = 64;

// Calls f(0) .. f(n - 1), each once, on the pool's threads (the caller's
// among them), each taking the next index not yet taken; with one thread
// or one index, on the caller's thread in order.  What f throws on the
// caller's thread comes out when the others are done; on another, the
// pool keeps it with the failures of its tasks.
void for_each_index(Pool& pool, size_t n, const std::function<void(size_t)>& f);

// The same on up to threads threads started for it.
void for_each_index(size_t n, unsigned threads, const std::function<void(size_t)>& f);

// The threads a run of for_each_index may use on this machine.
unsigned all_cores();

#endif
