// The bytes of a patch, in a folder or in one zip file, and the files
// streamed in and out of a run with their sums.
#ifndef OFFICINA_PATCH_IO_H
#define OFFICINA_PATCH_IO_H

#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "file_sum.h"
#include "zip.h"

// What went wrong in the tasks of a run, gathered from every thread.
struct Failures {
    std::mutex mu;
    std::vector<std::string> list;
    void add(const std::string& m) {
        std::lock_guard<std::mutex> lock(mu);
        list.push_back(m);
    }
};

// One member being read: at most `left` more bytes of f.
struct MemberStream {
    FILE* f = nullptr;
    uint64_t left = 0;
    ~MemberStream() {
        if (f != nullptr) fclose(f);
    }
};
// The stream as the codec reads it.
long long member_read(void* ctx, void* buf, size_t n);

class PatchInput {
public:
    // A folder, or a file read as a zip.  @return "" or an Italian message.
    std::string open(const std::string& patch);
    bool has(const std::string& name) const;
    // @return "" or a message; the stream is ready to read.
    std::string open_member(const std::string& name, MemberStream* s) const;
    std::string read_member(const std::string& name, uint64_t max, std::string* out) const;
    bool is_zip() const { return zip_; }

private:
    std::string path_;
    bool zip_ = false;
    std::map<std::string, ZipMember> members_;
};

// A whole file in memory, in large pages where the system has them: the
// source of a delta.
class WholeFile {
public:
    WholeFile() = default;
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;
    // A regular file of at most max bytes.  @return "" or a message.
    std::string load(const std::string& path, uint64_t max);
    const unsigned char* data() const { return p_; }
    uint64_t size() const { return n_; }

private:
    unsigned char* p_ = nullptr;
    uint64_t n_ = 0;
};

// The regular files below folder (any depth, "/" between folders, sorted),
// and when asked the folders that hold nothing.  @return "" or a message.
std::string list_files(const std::string& folder, std::vector<std::string>* files,
                       std::vector<std::string>* empty_folders = nullptr);

// Copies a stream into a new file at `to`, put in place once complete,
// and gives the sums of what was written.  @return "" or a message.
std::string copy_with_sum(MemberStream* in, const std::string& from, const std::string& to, FileSum* sum);

#endif
