#include "progress.h"

#include <cstdio>
#include <cstring>

#include "platform.h"

namespace {

std::string mib(uint64_t bytes) {
    char buf[32];
    snprintf(buf, sizeof buf, "%.1f MiB", bytes / 1048576.0);
    return buf;
}

}  // namespace

Progress::Progress(Verbosity v, bool terminal) : verbosity_(v), terminal_(terminal && v != Verbosity::kQuiet) {}

Progress::~Progress() { stop(); }

void Progress::start(uint64_t files, uint64_t bytes) {
    std::lock_guard<std::mutex> lock(mu_);
    files_total_ = files;
    bytes_total_ = bytes;
    began_ = std::chrono::steady_clock::now();
    if (terminal_ && !thread_.joinable()) thread_ = std::thread([this] { ticker(); });
}

void Progress::file_begun(const std::string& name) {
    std::lock_guard<std::mutex> lock(mu_);
    current_ = name;
}

void Progress::bytes_done(uint64_t n) { bytes_done_ += n; }

void Progress::file_done(const std::string& name) {
    std::lock_guard<std::mutex> lock(mu_);
    files_done_++;
    if (verbosity_ == Verbosity::kEachFile && !terminal_) {
        con_printf("%s\n", name.c_str());
        fflush(stdout);
    }
}

void Progress::message(const std::string& line) {
    std::lock_guard<std::mutex> lock(mu_);
    clear_locked();
    con_printf("%s\n", line.c_str());
    fflush(stdout);
}

// Blanks over the line drawn last: every console understands a carriage
// return, not all of them an erase sequence.
void Progress::clear_locked() {
    if (!drawn_) return;
    printf("\r%*s\r", (int)drawn_width_, "");
    drawn_ = false;
}

void Progress::draw_locked() {
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
    uint64_t done = bytes_done_;
    std::string left = "--";
    if (done > 0 && secs > 0.5 && bytes_total_ > done) {
        char buf[32];
        snprintf(buf, sizeof buf, "%.0f s", secs * (double)(bytes_total_ - done) / (double)done);
        left = buf;
    }
    std::string cur = current_;
    if (cur.size() > 40) cur = "..." + cur.substr(cur.size() - 37);
    char line[160];
    snprintf(line, sizeof line, "%llu/%llu file, %s di %s, mancano %s  %s", (unsigned long long)files_done_,
             (unsigned long long)files_total_, mib(done).c_str(), mib(bytes_total_).c_str(), left.c_str(), cur.c_str());
    size_t width = strlen(line);
    printf("\r%s%*s", line, width < drawn_width_ ? (int)(drawn_width_ - width) : 0, "");
    fflush(stdout);
    drawn_width_ = width > drawn_width_ ? width : drawn_width_;
    drawn_ = true;
}

void Progress::ticker() {
    std::unique_lock<std::mutex> lock(mu_);
    while (!stopping_) {
        draw_locked();
        cv_.wait_for(lock, std::chrono::milliseconds(200));
    }
    clear_locked();
    fflush(stdout);
}

void Progress::stop() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stopping_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}
