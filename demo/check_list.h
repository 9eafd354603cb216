// The checks of the pass: each prints one line saying plainly whether it
// held, and the list remembers how many failed.
#ifndef VEST_DEMO_CHECK_LIST_H
#define VEST_DEMO_CHECK_LIST_H

namespace demo {

class CheckList {
public:
    // Prints "  ok      <what>" or "  FAILED  <what>" and counts the check.
    // @return ok.
    bool check(bool ok, const char* fmt, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 3, 4)))
#endif
        ;
    int failures() const { return failures_; }
    int total() const { return total_; }

private:
    int failures_ = 0;
    int total_ = 0;
};

}  // namespace demo

#endif
