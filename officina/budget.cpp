#include "budget.h"

uint64_t ByteBudget::acquire(uint64_t n) {
    if (n > total_) n = total_;
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait(lock, [&] { return free_ >= n; });
    free_ -= n;
    if (total_ - free_ > peak_) peak_ = total_ - free_;
    return n;
}

void ByteBudget::release(uint64_t taken) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        free_ += taken;
    }
    cv_.notify_all();
}

uint64_t ByteBudget::peak() const {
    std::lock_guard<std::mutex> lock(mu_);
    return peak_;
}
