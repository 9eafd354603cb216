// The input of a split, seen through windows of its bytes: the same
// planning runs over a file read in large blocks and over bytes in memory.
#ifndef FENDOLA_BYTE_SOURCE_H
#define FENDOLA_BYTE_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

// The largest window a caller may ask for.
constexpr size_t kWindowSize = 512 * 1024;

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The bytes from offset off on, at most want (<= kWindowSize) of them;
    // *got receives how many there are (fewer at the end of the input or
    // when it cannot be read).  The pointer stays valid until the next call.
    virtual const unsigned char* view(uint64_t off, size_t want, size_t* got) = 0;
    // As view, but content with the bytes already held from off on when
    // there are any, so that a copy goes through the input window by window.
    virtual const unsigned char* view_some(uint64_t off, size_t want, size_t* got) { return view(off, want, got); }
};

class MemorySource : public ByteSource {
public:
    MemorySource(const unsigned char* data, size_t n) : data_(data), n_(n) {}
    const unsigned char* view(uint64_t off, size_t want, size_t* got) override;

private:
    const unsigned char* data_;
    size_t n_;
};

// A stream read a window at a time; fresh bytes are read only when a view
// leaves the window held.
class FileSource : public ByteSource {
public:
    explicit FileSource(FILE* f) : f_(f), buf_(new (std::nothrow) unsigned char[kWindowSize]) {}
    bool ok() const { return buf_ != nullptr; }
    const unsigned char* view(uint64_t off, size_t want, size_t* got) override;
    const unsigned char* view_some(uint64_t off, size_t want, size_t* got) override;

private:
    FILE* f_;
    std::unique_ptr<unsigned char[]> buf_;
    uint64_t start_ = 0;    // input offset of buf_[0]
    size_t len_ = 0;        // bytes held
    int64_t at_ = -1;       // the stream's position, -1 when unknown
};

#endif
