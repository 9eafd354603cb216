#include "pool.h"

#include <new>
#include <stdexcept>
#include <system_error>

Pool::Pool(int threads) {
    // A thread the system will not start leaves its share to the others.
    for (int i = 1; i < threads; i++) {
        try {
            threads_.emplace_back([this] { worker(); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

Pool::~Pool() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stop_ = true;
    }
    idle_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void Pool::run(Group* g, std::function<void()> task) { queue(g, std::move(task), false); }

void Pool::run_next(Group* g, std::function<void()> task) { queue(g, std::move(task), true); }

void Pool::queue(Group* g, std::function<void()> task, bool first) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (first) queue_.push_front({g, std::move(task)});
        else queue_.push_back({g, std::move(task)});
        g->pending++;  // after the push, which may run out of memory
        // Under the lock: once it is released the task may end, and its
        // group with it.
        g->done.notify_one();
    }
    idle_.notify_one();
}

// Runs the oldest queued task (of group only, when given) with the lock
// released around it.
bool Pool::run_one(std::unique_lock<std::mutex>& lock, Group* only) {
    auto it = queue_.begin();
    while (it != queue_.end() && only != nullptr && it->group != only) ++it;
    if (it == queue_.end()) return false;
    Task t = std::move(*it);
    queue_.erase(it);
    lock.unlock();
    std::string failed;
    try {
        t.fn();
    } catch (const std::bad_alloc&) {
        failed = "Errore nell'allocazione della memoria";
    } catch (const std::exception& e) {
        failed = e.what();
    }
    lock.lock();
    if (!failed.empty()) failures_.push_back(failed);
    if (--t.group->pending == 0) t.group->done.notify_all();
    return true;
}

void Pool::wait(Group* g) {
    std::unique_lock<std::mutex> lock(mu_);
    while (g->pending > 0) {
        if (!run_one(lock, g)) g->done.wait(lock);
    }
}

std::vector<std::string> Pool::failures() {
    std::lock_guard<std::mutex> lock(mu_);
    return failures_;
}

void Pool::worker() {
    std::unique_lock<std::mutex> lock(mu_);
    while (true) {
        if (run_one(lock, nullptr)) continue;
        if (stop_) return;
        idle_.wait(lock);
    }
}
