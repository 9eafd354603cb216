#include "work_team.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

struct WorkTeam::State {
    std::mutex mu;
    std::condition_variable cv;
    const std::function<void(size_t)>* job = nullptr;  // the job open, if any
    size_t pieces = 0;
    std::atomic<unsigned long long> round{0};  // jobs posted
    std::atomic<int> busy{0};                  // helpers inside the job open
    std::atomic<bool> stop{false};
    std::atomic<size_t> next{0};
    bool helpers = false;
};

namespace {

void take(WorkTeam::State& s, const std::function<void(size_t)>& f, size_t pieces) {
    for (size_t p; (p = s.next++) < pieces;) f(p);
}

void helper(const std::shared_ptr<WorkTeam::State>& team) {
    WorkTeam::State& s = *team;
    unsigned long long seen = 0;  // the last job taken or found done
    std::unique_lock<std::mutex> lock(s.mu);
    for (;;) {
        if (s.stop) return;
        if (s.job != nullptr && s.round != seen) {
            seen = s.round;
            const std::function<void(size_t)>* f = s.job;
            size_t pieces = s.pieces;
            s.busy++;
            lock.unlock();
            take(s, *f, pieces);
            s.busy--;
            lock.lock();
            continue;
        }
        seen = s.round;  // no job open: every one posted so far is done
        // Awake a short while first: the next stage often comes within a
        // fraction of a millisecond, about what waking a sleeping thread
        // takes.
        lock.unlock();
        auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
        while (s.round == seen && !s.stop && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        lock.lock();
        s.cv.wait(lock, [&] { return s.stop || (s.job != nullptr && s.round != seen); });
    }
}

// A helper that cannot be started is no fault: the others, or the calling
// thread, do its share.
template <typename F>
bool start(F f) {
    try {
        std::thread(std::move(f)).detach();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

// The first helper starts the others: starting a thread takes tens of
// microseconds, which the calling thread spends on its own work instead.
// Nobody waits for the helpers to end: each ends some time after the team,
// whose state it shares, and waiting would take as long as waking it.
WorkTeam::WorkTeam(int threads) : s_(std::make_shared<State>()) {
    if (threads < 2) return;
    std::shared_ptr<State> s = s_;
    s_->helpers = start([s, threads] {
        for (int t = 2; t < threads && start([s] { helper(s); }); t++) {
        }
        helper(s);
    });
}

WorkTeam::~WorkTeam() {
    {
        std::lock_guard<std::mutex> lock(s_->mu);
        s_->stop = true;
    }
    s_->cv.notify_all();
}

void WorkTeam::run(size_t pieces, const std::function<void(size_t)>& f) {
    State& s = *s_;
    if (!s.helpers || pieces < 2) {
        for (size_t p = 0; p < pieces; p++) f(p);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(s.mu);
        s.job = &f, s.pieces = pieces;
        s.next = 0;
        s.round++;
    }
    s.cv.notify_all();
    take(s, f, pieces);
    {
        std::lock_guard<std::mutex> lock(s.mu);
        s.job = nullptr;  // no helper starts on it from now on
    }
    // The helpers still at work end their pieces soon: waited for awake,
    // as being woken would take longer.
    while (s.busy > 0) std::this_thread::yield();
}
