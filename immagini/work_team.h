// A few helper threads kept for the length of one conversion, so that each
// stage shared out among them does not pay for starting threads again.
// Work goes out in pieces fixed by the data, never by the number of
// threads, so that what the pieces compute does not depend on it.
#ifndef VEST_IMMAGINI_WORK_TEAM_H
#define VEST_IMMAGINI_WORK_TEAM_H

#include <cstddef>
#include <functional>
#include <memory>

class WorkTeam {
public:
    // threads counts the calling one: 1 or less runs everything on it.
    explicit WorkTeam(int threads);
    // Tells the helpers to end, without waiting for them: they hold no
    // work by then, only their share of the team's state.
    ~WorkTeam();
    WorkTeam(const WorkTeam&) = delete;
    WorkTeam& operator=(const WorkTeam&) = delete;

    // f(p) for every p in [0, pieces), each once, on the calling thread and
    // on the helpers that are free; returns when all are done.  The caller
    // never waits for a helper to wake up: it takes the pieces left itself.
    // f must not throw.
    void run(size_t pieces, const std::function<void(size_t)>& f);

    struct State;

private:
    std::shared_ptr<State> s_;
};

#endif
