// Wall-clock time of one program run for the benchmarks, started straight
// from its arguments (no shell, whose own start would count too); a run
// that fails ends the benchmark, since its figures would mean nothing.
#ifndef OFFICINA_BENCH_TIMED_H
#define OFFICINA_BENCH_TIMED_H

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

inline double timed(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    const bool ran = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 &&
                     waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!ran) {
        std::string line;
        for (const std::string& a : args) line += " " + a;
        fprintf(stderr, "failed (%d):%s\n", status, line.c_str());
        exit(1);
    }
    return s;
}

#endif
