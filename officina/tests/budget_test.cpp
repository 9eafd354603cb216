#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "budget.h"
#include "pool.h"

namespace {

// Many workers asking for more than the budget together never hold more
// than it at once; one asking for the whole or more gets it alone.  The
// holders are counted outside the budget, so a budget that let one too
// many through shows; its peak is whole holds of what each one takes.
TEST(ByteBudget, WorkersNeverHoldMoreThanTheBudget) {
    struct Case {
        uint64_t total, each;
        uint64_t taken;    // what one hold takes
        int holders;       // the most at once
    } cases[] = {{1000, 300, 300, 3}, {1000, 1000, 1000, 1}, {1000, 5000, 1000, 1}};
    for (const Case& c : cases) {
        ByteBudget budget(c.total);
        std::atomic<int> now{0}, most{0};
        Pool pool(8);
        Pool::Group g;
        for (int i = 0; i < 32; i++)
            pool.run(&g, [&] {
                BudgetHold hold(&budget, c.each);
                int n = ++now;
                for (int m = most; n > m && !most.compare_exchange_weak(m, n);) {
                }
                std::this_thread::yield();
                --now;
            });
        pool.wait(&g);
        EXPECT_LE(most.load(), c.holders) << c.each;
        EXPECT_GE(most.load(), 1) << c.each;
        EXPECT_EQ(budget.peak() % c.taken, 0u) << c.each;
        EXPECT_GE(budget.peak(), c.taken) << c.each;
        EXPECT_LE(budget.peak(), c.taken * (uint64_t)c.holders) << c.each;
        // Everything was given back: the whole budget can be taken again.
        EXPECT_EQ(budget.acquire(c.total), c.total) << c.each;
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
