// A fixed set of worker threads for one run.  Tasks may add tasks; a thread
// that waits for a group runs that group's queued tasks meanwhile, and only
// those, so a wait never starts unrelated work (and holds no more memory).  With one thread everything runs on the caller's thread in order.
#ifndef OFFICINA_POOL_H
#define OFFICINA_POOL_H

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Pool {
public:
    // Its waiter sleeps on done, woken when a task of the group is queued
    // and when the last one ends: not by every task of the run.
    struct Group {
        long pending = 0;
        std::condition_variable done;
    };
    explicit Pool(int threads);
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    // The threads that run tasks, the caller's among them.
    size_t size() const { return threads_.size() + 1; }
    void run(Group* g, std::function<void()> task);
    // The same ahead of every task queued: for work that a running task
    // waits for, which holds its thread until it is done.
    void run_next(Group* g, std::function<void()> task);
    void wait(Group* g);
    // What the tasks that ended in an exception (memory ran out) said;
    // read once every group is done.
    std::vector<std::string> failures();

private:
    struct Task {
        Group* group;
        std::function<void()> fn;
    };
    void queue(Group* g, std::function<void()> task, bool first);
    bool run_one(std::unique_lock<std::mutex>& lock, Group* only);
    void worker();

    std::mutex mu_;
    std::condition_variable idle_;  // the workers with nothing to run
    std::deque<Task> queue_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
    std::vector<std::string> failures_;
};

#endif
