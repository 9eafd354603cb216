#include "parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <thread>

#include "pool.h"

void for_each_index(Pool& pool, size_t n, const std::function<void(size_t)>& f) {
    std::atomic<size_t> next{0};
    auto drain = [&] {
        for (size_t i; (i = next.fetch_add(1)) < n;) f(i);
    };
    Pool::Group g;
    const size_t wanted = std::min(pool.size(), n);
    // A helper that cannot be queued leaves its share to the others.
    try {
        for (size_t k = 1; k < wanted; k++) pool.run_next(&g, drain);
    } catch (const std::bad_alloc&) {
    }
    // The helpers use this frame: an exception waits for them to end.
    std::exception_ptr failed;
    try {
        drain();
    } catch (...) {
        failed = std::current_exception();
    }
    pool.wait(&g);
    if (failed) std::rethrow_exception(failed);
}

void for_each_index(size_t n, unsigned threads, const std::function<void(size_t)>& f) {
    Pool pool((int)std::min<size_t>(threads, n));
    for_each_index(pool, n, f);
}

unsigned all_cores() { return std::max(1u, std::thread::hardware_concurrency()); }
