#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "parallel.h"
#include "pool.h"

namespace {

// Tasks that wait for tasks of their own, two levels deep, and tasks that
// add tasks to the group their caller is waiting for, some after a pause
// (when that caller sleeps already): every one runs, on any number of
// threads, and each wait returns only when its group is done.  A wake-up
// lost on the way shows as a run that never ends.
TEST(Pool, EveryWaitEndsWhenItsGroupIsDone) {
    for (int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        Pool pool(threads);
        std::atomic<int> leaves{0}, late{0};
        Pool::Group top;
        for (int i = 0; i < 24; i++)
            pool.run(&top, [&pool, &leaves, &late, &top, i] {
                for_each_index(pool, 10, [&pool, &leaves](size_t) {
                    Pool::Group inner;
                    for (int k = 0; k < 3; k++) pool.run(&inner, [&leaves] { leaves++; });
                    pool.wait(&inner);
                    EXPECT_EQ(inner.pending, 0);
                });
                if (i % 6 == 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    pool.run(&top, [&late] { late++; });
                }
            });
        pool.wait(&top);
        EXPECT_EQ(leaves.load(), 24 * 10 * 3);
        EXPECT_EQ(late.load(), 4);
        EXPECT_TRUE(pool.failures().empty());
    }
}

}  // namespace
