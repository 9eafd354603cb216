// A text of megabytes (the manifest of a whole game) read on the pool's
// threads, each part straight into memory that nothing wrote to before:
// the first touch of fresh pages costs more than the copy, and the
// threads take it side by side.
#ifndef OFFICINA_LARGE_TEXT_H
#define OFFICINA_LARGE_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Pool;

class LargeText {
public:
    LargeText() = default;
    ~LargeText();
    LargeText(const LargeText&) = delete;
    LargeText& operator=(const LargeText&) = delete;
    // Reads the regular file at path, of at most max bytes.  @return "" or
    // an Italian message naming the file.
    std::string load(const std::string& path, uint64_t max, Pool& pool);
    std::string_view view() const { return {p_ == nullptr ? "" : p_, n_}; }
    // Its memory back; the view empty.
    void clear();

private:
    char* p_ = nullptr;
    size_t n_ = 0;
};

#endif
