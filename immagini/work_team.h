// A few helper threads kept for the length of one conversion, so that each
// stage shared out among them does not pay for starting threads again.
// Work goes out in pieces fixed by the data, never by the number of
// threads, so that what the pieces compute does not depend on it.
#ifndef VEST_IMMAGINI_WORK_TEAM_H
#define VEST_IMMAGINI_WORK_TEAM_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkTeam {
public:
    // threads counts the calling one: 1 or less runs everything on it.
    explicit WorkTeam(int threads);
    ~WorkTeam();
    WorkTeam(const WorkTeam&) = delete;
    WorkTeam& operator=(const WorkTeam&) = delete;

    // f(p) for every p in [0, pieces), each once, on the calling thread and
    // on the helpers that are free; returns when all are done.  The caller
    // never waits for a helper to wake up: it takes the pieces left itself.
    // f must not throw.
    void run(size_t pieces, const std::function<void(size_t)>& f);

private:
    void helper();
    void take(const std::function<void(size_t)>& f, size_t pieces);

    std::mutex mu_;
    std::condition_variable cv_;
    const std::function<void(size_t)>* job_ = nullptr;
    size_t pieces_ = 0;
    std::atomic<unsigned long long> round_{0};  // jobs posted
    int busy_ = 0;                               // helpers inside the current job
    std::atomic<bool> stop_{false};
    std::atomic<size_t> next_{0};
    std::thread first_;
};

#endif
