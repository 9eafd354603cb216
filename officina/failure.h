// A failure of the rebuild as a value: the file it is about and what went
// wrong, put together only where it is printed.
#ifndef OFFICINA_FAILURE_H
#define OFFICINA_FAILURE_H

#include <string>

struct Failure {
    std::string path;  // the form or member it names; "": the game file being rebuilt
    std::string text;  // "" for no failure
    bool failed() const { return !text.empty(); }
};

// "PATH: TEXT", the game file's own path standing in for an empty one.
inline std::string format_failure(const std::string& game_path, const Failure& f) {
    return (f.path.empty() ? game_path : f.path) + ": " + f.text;
}

#endif
