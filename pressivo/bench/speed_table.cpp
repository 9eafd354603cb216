// Prints the speed table of this build: each figure a ratio of two runs
// measured side by side here, as the programs run for a user (a new
// process each time, files on disk).
//   pressivo_speed_table [BIN_DIR]
// The compressor is measured against the plain nearest-first scan written
// in C beside this file, the copying runs against cp of the same bytes,
// and the expander's peak memory for a 1 MB and an 8 MB file.  Each time
// is the fastest of several runs; outputs are checked byte for byte.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "game_binary.h"

extern char** environ;

namespace {

using Args = std::vector<std::string>;

// Runs a program with its output sent to /dev/null.  @return milliseconds.
double run(const Args& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) {
        fprintf(stderr, "impossibile avviare %s\n", argv[0]);
        exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const auto t1 = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&fa);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "%s non riuscito\n", argv[0]);
        exit(1);
    }
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

void clean(const std::string& path) { run({"rm", "-rf", path}); }

// The time of one run of a program, after removing what it wrote before.
double timed(const Args& args, const std::string& output) {
    clean(output);
    return run(args);
}

// Two programs run in turn, so that both meet the same machine state; the
// fastest run of each, as other work on the machine only ever adds time.
double ratio(const Args& a, const std::string& a_out, const Args& b, const std::string& b_out, int runs) {
    double ta = 1e300, tb = 1e300;
    for (int i = 0; i < runs; i++) {
        ta = std::min(ta, timed(a, a_out));
        tb = std::min(tb, timed(b, b_out));
    }
    return ta / tb;
}

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void put(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(bytes.data(), (std::streamsize)bytes.size());
    if (!f.flush()) {
        fprintf(stderr, "impossibile scrivere %s\n", path.c_str());
        exit(1);
    }
}

// Peak resident memory of a run in kB, as /usr/bin/time measures it: a
// process started from this one would count this one's memory too.
long peak_kb(const Args& args) {
    Args timed = {"/usr/bin/time", "-f", "%M", "-o", "peak.txt"};
    timed.insert(timed.end(), args.begin(), args.end());
    run(timed);
    return atol(slurp("peak.txt").c_str());
}

void same(const std::string& a, const std::string& b) {
    if (slurp(a) != slurp(b)) {
        fprintf(stderr, "%s e %s differiscono\n", a.c_str(), b.c_str());
        exit(1);
    }
}

// Stretches of script-like text and of game-like binary in turn: small
// little-endian words, runs of zeros, noise.
std::string mixed(size_t n, unsigned seed) {
    static const char* const words[] = {"il ",  "drago ", "spada ", "Vestria ", "e ",     "la ",  "porta ", "del ",
                                        "re, ", "non ",   "posso!\n", "torre ", "<wait/>\n", "oro ", "mago "};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n) {
        for (size_t end = s.size() + 200000; s.size() < end;) s += words[rng() % (sizeof words / sizeof words[0])];
        append_game_binary(&s, s.size() + 200000, rng);
    }
    s.resize(n);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string bin = argc > 1 ? argv[1] : VEST_BIN_DIR;
    const std::string pressivo = bin + "/Pressivo", arcolet = bin + "/Arcolet", fendola = bin + "/Fendola";
    char tmpl[] = "/tmp/pressivo-speed-XXXXXX";
    if (mkdtemp(tmpl) == nullptr || chdir(tmpl) != 0) return 1;
    const std::string work = tmpl;
    constexpr size_t kMB = 1 << 20;

    // Compression: the same 8 MB through Pressivo -c and the plain scan.
    put("mixed.bin", mixed(8 * kMB, 1));
    const double c = ratio({pressivo, "-c", "mixed.bin", "p.l62c"}, "p.l62c", {PLAIN_SCAN, "mixed.bin", "plain.l62c"},
                           "plain.l62c", 5);
    same("p.l62c", "plain.l62c");

    // Expansion of that file against cp of what it expands to.
    run({pressivo, "-e", "p.l62c", "back.bin"});
    same("back.bin", "mixed.bin");
    const double e = ratio({pressivo, "-e", "p.l62c", "out.bin"}, "out.bin", {"cp", "back.bin", "copy.bin"}, "copy.bin", 21);

    // An 8-member archive of 1 MB members.
    Args create = {arcolet, "-c", "disc.afs"};
    for (int i = 1; i <= 8; i++) {
        const std::string name = "m" + std::to_string(i);
        put(name, mixed(kMB, 10 + i));
        create.push_back(name);
    }
    run(create);
    const double a = ratio({arcolet, "-e", "disc.afs", "members"}, "members", {"cp", "disc.afs", "disc.copy"}, "disc.copy", 21);
    same("members/08", "m8");

    // Resources of about 1 MB one after another: eight L62C files of
    // slightly different sizes.
    std::string resources;
    for (unsigned i = 0; i < 8; i++) {
        put("r.bin", mixed(kMB - i * 7919, 100 + i));
        run({pressivo, "-c", "r.bin", "r.l62c"});
        resources += slurp("r.l62c");
    }
    put("resources.bin", resources);
    const double f = ratio({fendola, "-e", "resources.bin", "parts"}, "parts", {"cp", "resources.bin", "res.copy"}, "res.copy", 21);

    // Peak memory of the expander for 1 MB and 8 MB of output.
    put("small.bin", mixed(kMB, 2));
    run({pressivo, "-c", "small.bin", "small.l62c"});
    clean("o1");
    const long small_kb = peak_kb({pressivo, "-e", "small.l62c", "o1"});
    clean("o8");
    const long large_kb = peak_kb({pressivo, "-e", "p.l62c", "o8"});

    printf("| misura | rapporto |\n|---|---|\n");
    printf("| `Pressivo -c`, tempo / scansione semplice | %.3f |\n", c);
    printf("| `Pressivo -e`, tempo / `cp` dei byte espansi | %.2f |\n", e);
    printf("| `Arcolet -e` di un archivio di 8 membri, tempo / `cp` dell'archivio | %.2f |\n", a);
    printf("| `Fendola -e` di risorse da 1 MB, tempo / `cp` | %.2f |\n", f);
    printf("| memoria di picco di `Pressivo -e`, 8 MB / 1 MB | %.2f (%ld kB / %ld kB) |\n", (double)large_kb / small_kb,
           large_kb, small_kb);

    if (chdir("/") != 0) return 1;
    clean(work);
    return 0;
}
