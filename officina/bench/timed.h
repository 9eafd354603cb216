// Wall-clock time of one shell command for the benchmarks; a command that
// fails ends the benchmark, since its figures would mean nothing.
#ifndef OFFICINA_BENCH_TIMED_H
#define OFFICINA_BENCH_TIMED_H

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

inline double timed(const std::string& cmd) {
    auto t0 = std::chrono::steady_clock::now();
    int rc = std::system(cmd.c_str());
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (rc != 0) {
        fprintf(stderr, "failed (%d): %s\n", rc, cmd.c_str());
        exit(1);
    }
    return s;
}

#endif
