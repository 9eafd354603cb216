// What a run shows while it works: on a terminal one line redrawn in place
// (files done of the total, bytes, the current file, time left); elsewhere
// nothing, or one line per file when asked; messages in between.
#ifndef OFFICINA_PROGRESS_H
#define OFFICINA_PROGRESS_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

enum class Verbosity { kQuiet, kNormal, kEachFile };

class Progress {
public:
    Progress(Verbosity v, bool terminal);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    void start(uint64_t files, uint64_t bytes);
    void file_begun(const std::string& name);
    void bytes_done(uint64_t n);
    void file_done(const std::string& name);
    // A message line; the progress line is drawn again after it.
    void message(const std::string& line);
    void stop();

private:
    void draw_locked();
    void clear_locked();
    void ticker();

    Verbosity verbosity_;
    bool terminal_;
    std::mutex mu_;
    std::condition_variable cv_;
    bool stopping_ = false;
    bool drawn_ = false;
    size_t drawn_width_ = 0;
    uint64_t files_total_ = 0, bytes_total_ = 0, files_done_ = 0;
    std::atomic<uint64_t> bytes_done_{0};
    std::string current_;
    std::chrono::steady_clock::time_point began_;
    std::thread thread_;
};

#endif
