#include "parallel.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

void for_each_index(size_t n, unsigned threads, const std::function<void(size_t)>& f) {
    std::atomic<size_t> next{0};
    auto drain = [&] {
        for (size_t i; (i = next.fetch_add(1)) < n;) f(i);
    };
    std::vector<std::thread> helpers;
    const size_t wanted = std::min<size_t>(threads, n);
    // A thread the system will not start leaves its share to the others.
    for (size_t k = 1; k < wanted; k++) {
        try {
            helpers.emplace_back(drain);
        } catch (const std::system_error&) {
            break;
        }
    }
    drain();
    for (std::thread& t : helpers) t.join();
}

unsigned all_cores() { return std::max(1u, std::thread::hardware_concurrency()); }
