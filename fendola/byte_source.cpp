#include "byte_source.h"

#include "platform.h"

const unsigned char* MemorySource::view(uint64_t off, size_t want, size_t* got) {
    if (off >= n_) {
        *got = 0;
        return data_;
    }
    *got = n_ - off < want ? (size_t)(n_ - off) : want;
    return data_ + off;
}

const unsigned char* FileSource::view(uint64_t off, size_t want, size_t* got) {
    if (off >= start_ && off - start_ + want <= len_) {
        *got = want;
        return buf_.get() + (off - start_);
    }
    len_ = 0;
    start_ = off;
    if (at_ != (int64_t)off) {
        if (plat_seek64(f_, off) != 0) {
            at_ = -1;
            *got = 0;
            return buf_.get();
        }
    }
    len_ = fread(buf_.get(), 1, kWindowSize, f_);
    at_ = ferror(f_) ? -1 : (int64_t)(off + len_);
    *got = len_ < want ? len_ : want;
    return buf_.get();
}

const unsigned char* FileSource::view_some(uint64_t off, size_t want, size_t* got) {
    if (off >= start_ && off < start_ + len_) {
        const size_t held = (size_t)(start_ + len_ - off);
        *got = held < want ? held : want;
        return buf_.get() + (off - start_);
    }
    return view(off, want, got);
}
