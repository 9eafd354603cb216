#include "run_tool.h"

#include <fcntl.h>
#include <sys/personality.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "files.h"

namespace vt {

namespace {

std::string env_or(const char* name, const char* fallback) {
    const char* v = getenv(name);
    return v != nullptr ? v : fallback;
}

std::string fold_crlf(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
        out.push_back(s[i]);
    }
    return out;
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args, const std::string& cwd) {
    std::vector<std::string> words;
    std::istringstream prefix(env_or("VEST_RUN_PREFIX", ""));
    for (std::string w; prefix >> w;) words.push_back(w);
    const bool emulated = !words.empty();
    words.push_back(program + env_or("VEST_EXE_SUFFIX", ""));
    words.insert(words.end(), args.begin(), args.end());

    ScratchDir capture;
    std::string out_path = capture.path("out"), err_path = capture.path("err");
    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(127);
        // Wine maps its shared data at fixed addresses; in a randomised
        // layout something else now and then lies there already, and the
        // program ends with status 1 before it runs, printing nothing.  Where
        // the system refuses, the layout stays as it is.
        if (emulated) personality(ADDR_NO_RANDOMIZE);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(&w[0]);
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int wstatus = 0;
    RunResult r;
    r.status = -1;
    if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    if (getenv("VEST_FOLD_CRLF") != nullptr) r.out = fold_crlf(r.out);
    return r;
}

}  // namespace

RunResult run_tool(const std::string& tool, const std::vector<std::string>& args, const std::string& cwd) {
    return run_program(env_or("VEST_BIN_DIR", VEST_DEFAULT_BIN_DIR) + "/" + tool, args, cwd);
}

RunResult run_helper(const std::string& helper, const std::vector<std::string>& args, const std::string& cwd) {
    return run_program(env_or("VEST_HELPER_DIR", VEST_DEFAULT_HELPER_DIR) + "/" + helper, args, cwd);
}

}  // namespace vt
