// Hex keys of one length run together in one string, the way the record
// keeps them: the keys of thousands of members cost one allocation to
// make, read, write and give back, not one each.
#ifndef OFFICINA_KEY_LIST_H
#define OFFICINA_KEY_LIST_H

#include <cstddef>
#include <string>
#include <string_view>

class KeyList {
public:
    KeyList() = default;
    // count keys of digits characters, to be set one by one (or none, to
    // be added).
    KeyList(size_t count, size_t digits) : digits_(digits), all_(count * digits, '0') {}
    // Keys run together as a record holds them.  @return false when all is
    // no whole number of keys of lower-case hex digits, which are what a
    // key is made of (and what the record writes without escapes).
    bool assign(std::string all, size_t digits) {
        if (digits == 0 || all.size() % digits != 0) return false;
        if (all.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
        digits_ = digits;
        all_ = std::move(all);
        return true;
    }
    size_t size() const { return digits_ == 0 ? 0 : all_.size() / digits_; }
    bool empty() const { return all_.empty(); }
    std::string_view operator[](size_t i) const { return std::string_view(all_).substr(i * digits_, digits_); }
    // Key i; a key of another length leaves it as it was.
    void set(size_t i, std::string_view key) {
        if (key.size() == digits_ && i < size()) all_.replace(i * digits_, digits_, key);
    }
    // Key i after the last.
    void push_back(std::string_view key) {
        if (key.size() == digits_) all_.append(key);
    }
    const std::string& joined() const { return all_; }
    bool operator==(const KeyList& o) const { return digits_ == o.digits_ && all_ == o.all_; }

private:
    size_t digits_ = 0;
    std::string all_;
};

#endif
