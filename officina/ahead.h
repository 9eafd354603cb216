// Work begun on a thread of its own while the caller does other work (the
// destination's record and the work folder's listing, while the manifest
// is read).
#ifndef OFFICINA_AHEAD_H
#define OFFICINA_AHEAD_H

#include <functional>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

template <class T>
class Ahead {
public:
    explicit Ahead(std::function<T()> work) {
        try {
            thread_ = std::thread([this, work = std::move(work)] {
                try {
                    result_ = work();
                    done_ = true;
                } catch (const std::bad_alloc&) {
                }
            });
        } catch (const std::exception&) {
        }
    }
    ~Ahead() {
        if (thread_.joinable()) thread_.join();
    }
    Ahead(const Ahead&) = delete;
    Ahead& operator=(const Ahead&) = delete;
    // @return the result, or nullptr when no thread could be had or the
    // memory ran out: the caller then does the work itself.
    T* take() {
        if (thread_.joinable()) thread_.join();
        return done_ ? &result_ : nullptr;
    }

private:
    std::thread thread_;
    T result_{};
    bool done_ = false;
};

#endif
