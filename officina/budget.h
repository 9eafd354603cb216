// Bytes of files held in memory at once by the workers of one run: a file
// is read whole only once its size fits in what the others leave, so many
// threads on a tree of big files never hold more than the budget (or one
// file bigger than it, alone).
#ifndef OFFICINA_BUDGET_H
#define OFFICINA_BUDGET_H

#include <condition_variable>
#include <cstdint>
#include <mutex>

class ByteBudget {
public:
    explicit ByteBudget(uint64_t total) : total_(total), free_(total) {}
    // Waits until n bytes (at most the whole budget) are free and takes
    // them.  @return what was taken, for release.
    uint64_t acquire(uint64_t n);
    void release(uint64_t taken);
    uint64_t peak() const;  // most bytes ever taken at once

private:
    const uint64_t total_;
    uint64_t free_;
    uint64_t peak_ = 0;
    mutable std::mutex mu_;
    std::condition_variable cv_;
};

// Takes its bytes for the life of a scope.
class BudgetHold {
public:
    BudgetHold(ByteBudget* b, uint64_t n) : b_(b), taken_(b->acquire(n)) {}
    ~BudgetHold() { b_->release(taken_); }
    BudgetHold(const BudgetHold&) = delete;
    BudgetHold& operator=(const BudgetHold&) = delete;

private:
    ByteBudget* b_;
    uint64_t taken_;
};

#endif
