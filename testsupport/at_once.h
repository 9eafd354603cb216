#pragma once

#include <thread>

namespace vt {

// Calls a(i) and b(i) for every i below `rounds`, the two series on two
// threads at the same time; returns once both have ended. The callables
// must not assert (GoogleTest checks belong on the test's own thread).
template <class A, class B>
void rounds_at_once(int rounds, A a, B b) {
    std::thread ta([&] {
        for (int i = 0; i < rounds; i++) a(i);
    });
    std::thread tb([&] {
        for (int i = 0; i < rounds; i++) b(i);
    });
    ta.join();
    tb.join();
}

}  // namespace vt
