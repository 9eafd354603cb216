#include "run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform.h"

namespace demo {

namespace {

constexpr int kExecFailed = 127;

}  // namespace

int runProgram(const std::string& binDir, const std::string& program, const std::vector<std::string>& args,
               const std::string& cwd) {
    std::string shown = "$ " + program;
    for (const std::string& a : args) shown += " " + a;
    con_printf("%s\n", shown.c_str());

    std::string path = binDir + "/" + program;
    std::vector<std::string> words(1, path);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);

    // A pipe that closes by itself when the program starts: a byte in it
    // means the child never got that far (no such folder or program).
    int started[2];
    if (pipe2(started, O_CLOEXEC) != 0) return -1;
    // The child writes to the same standard output; what we printed must be
    // out before it starts.
    fflush(stdout);
    pid_t pid = fork();
    if (pid < 0) {
        close(started[0]);
        close(started[1]);
        return -1;
    }
    if (pid == 0) {
        close(started[0]);
        if (chdir(cwd.c_str()) == 0) execv(path.c_str(), argv.data());
        char failed = 1;
        (void)!write(started[1], &failed, 1);
        _exit(kExecFailed);
    }
    close(started[1]);
    char failed = 0;
    ssize_t n;
    while ((n = read(started[0], &failed, 1)) < 0 && errno == EINTR) {
    }
    close(started[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || n > 0) return -1;
    return WEXITSTATUS(status);
}

}  // namespace demo
