#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "budget.h"
#include "pool.h"

namespace {

// Many workers asking for more than the budget together never hold more
// than it at once; one asking for more than the whole gets it alone.
TEST(ByteBudget, WorkersNeverHoldMoreThanTheBudget) {
    struct Case {
        uint64_t total, each;
        uint64_t most;  // the peak may not pass it
    } cases[] = {{1000, 300, 900}, {1000, 1000, 1000}, {1000, 5000, 1000}};
    for (const Case& c : cases) {
        ByteBudget budget(c.total);
        std::atomic<uint64_t> held{0}, most{0};
        Pool pool(8);
        Pool::Group g;
        for (int i = 0; i < 32; i++)
            pool.run(&g, [&] {
                BudgetHold hold(&budget, c.each);
                uint64_t now = held += c.each < c.total ? c.each : c.total;
                for (uint64_t m = most; now > m && !most.compare_exchange_weak(m, now);) {
                }
                std::this_thread::yield();
                held -= c.each < c.total ? c.each : c.total;
            });
        pool.wait(&g);
        EXPECT_LE(most.load(), c.most) << c.each;
        EXPECT_LE(budget.peak(), c.most) << c.each;
        EXPECT_GT(budget.peak(), 0u);
    }
}

// A worker waits while the bytes it needs are held, and goes on once they
// are given back.
TEST(ByteBudget, WaitsUntilTheBytesAreGivenBack) {
    ByteBudget budget(100);
    uint64_t taken = budget.acquire(80);
    std::atomic<bool> got{false};
    std::thread t([&] {
        BudgetHold hold(&budget, 50);
        got = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(got.load());
    budget.release(taken);
    t.join();
    EXPECT_TRUE(got.load());
}

}  // namespace
