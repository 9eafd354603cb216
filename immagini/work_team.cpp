#include "work_team.h"

WorkTeam::WorkTeam(int threads) {
    for (int t = 1; t < threads; t++) {
        try {
            threads_.emplace_back([this] { helper(); });
        } catch (...) {
            break;  // fewer helpers: the calling thread does the rest
        }
    }
}

WorkTeam::~WorkTeam() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stop_ = true;
    }
    cv_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void WorkTeam::take(const std::function<void(size_t)>& f, size_t pieces) {
    for (size_t p; (p = next_++) < pieces;) f(p);
}

void WorkTeam::run(size_t pieces, const std::function<void(size_t)>& f) {
    if (threads_.empty() || pieces < 2) {
        for (size_t p = 0; p < pieces; p++) f(p);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mu_);
        job_ = &f, pieces_ = pieces, round_++;
        next_ = 0;
    }
    cv_.notify_all();
    take(f, pieces);
    // Every piece is taken; the helpers still at work finish theirs, and
    // none starts on this job afterwards.
    std::unique_lock<std::mutex> lock(mu_);
    job_ = nullptr;
    cv_.wait(lock, [this] { return busy_ == 0; });
}

void WorkTeam::helper() {
    unsigned long long seen = 0;
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
        cv_.wait(lock, [&] { return stop_ || (job_ != nullptr && round_ != seen); });
        if (stop_) return;
        seen = round_;
        const std::function<void(size_t)>* f = job_;
        size_t pieces = pieces_;
        busy_++;
        lock.unlock();
        take(*f, pieces);
        lock.lock();
        if (--busy_ == 0) cv_.notify_all();
    }
}
