// One loop spread over threads, for work that is cut into pieces up front
// (the manifest's entries, the work folder's top folders).
#ifndef OFFICINA_PARALLEL_H
#define OFFICINA_PARALLEL_H

#include <cstddef>
#include <functional>

// Calls f(0) .. f(n - 1), each once, on up to threads threads (the
// caller's among them), each taking the next index not yet taken; with one
// thread or one index, on the caller's thread in order.  f must not throw.
void for_each_index(size_t n, unsigned threads, const std::function<void(size_t)>& f);

// The threads a run of for_each_index may use on this machine.
unsigned all_cores();

#endif
