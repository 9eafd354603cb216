#include "work_team.h"

#include <chrono>

// The first helper starts the others: starting a thread takes tens of
// microseconds, which the calling thread spends on its own work instead.
WorkTeam::WorkTeam(int threads) {
    if (threads < 2) return;
    try {
        first_ = std::thread([this, threads] {
            std::vector<std::thread> others;
            for (int t = 2; t < threads; t++) {
                try {
                    others.emplace_back([this] { helper(); });
                } catch (...) {
                    break;  // fewer helpers: the others do the rest
                }
            }
            helper();
            for (std::thread& t : others) t.join();
        });
    } catch (...) {
        // no helper: the calling thread does everything
    }
}

WorkTeam::~WorkTeam() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stop_ = true;
    }
    cv_.notify_all();
    if (first_.joinable()) first_.join();
}

void WorkTeam::take(const std::function<void(size_t)>& f, size_t pieces) {
    for (size_t p; (p = next_++) < pieces;) f(p);
}

void WorkTeam::run(size_t pieces, const std::function<void(size_t)>& f) {
    if (!first_.joinable() || pieces < 2) {
        for (size_t p = 0; p < pieces; p++) f(p);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mu_);
        job_ = &f, pieces_ = pieces;
        next_ = 0;
        round_++;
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
        // Awake a short while first: the next stage often comes within a
        // fraction of a millisecond, about what waking a sleeping thread
        // takes.
        lock.unlock();
        auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
        while (round_ == seen && !stop_ && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        lock.lock();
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
