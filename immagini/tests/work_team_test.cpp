#include "work_team.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

// Every piece runs exactly once, for any number of threads, run after run
// on the same team (a helper late for one job must not take pieces of the
// next), and the caller sees all their results when run returns.
TEST(WorkTeam, EveryPieceOnceForAnyNumberOfThreads) {
    for (int threads : {0, 1, 2, 5, 16}) {
        WorkTeam team(threads);
        for (size_t pieces : {0u, 1u, 2u, 7u, 300u, 3u}) {
            for (int again = 0; again < 20; again++) {
                std::vector<std::atomic<int>> runs(pieces);
                std::vector<size_t> square(pieces, 0);
                team.run(pieces, [&](size_t p) {
                    runs[p]++;
                    square[p] = p * p;
                });
                for (size_t p = 0; p < pieces; p++) {
                    ASSERT_EQ(runs[p].load(), 1) << threads << " threads, piece " << p << " of " << pieces;
                    ASSERT_EQ(square[p], p * p);
                }
            }
        }
    }
}
