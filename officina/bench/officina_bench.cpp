// Figures for apri and ricostruisci on a generated game tree of about 1 GB
// (archives with name tables, compressed scripts, loose files), with one
// thread and with all cores, against cp -r of the same tree, and a rebuild
// after one edited script, into a new folder and into the earlier rebuild.
// Run by hand: officina_bench [folder] [MiB] [tieni] (tieni keeps the
// trees, for a profiler).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "timed.h"
#include "tree_maker.h"

namespace fs = std::filesystem;

namespace {

uint64_t make_tree(const std::string& root, uint64_t mib) {
    ot::Bytes script = ot::compress(ot::sample_script());
    uint64_t total = 0;
    int archive = 0;
    while (total < mib << 20) {
        std::vector<ot::Bytes> members;
        std::vector<std::string> names;
        for (int i = 0; i < 500; i++) {
            if (i % 50 == 0) members.push_back(script);
            else members.push_back(ot::random_bytes(60000 + (size_t)(i * 997) % 80000, (uint32_t)(archive * 1000 + i)));
            members.back()[0] = i % 50 == 0 ? members.back()[0] : 'x';
            names.push_back("m" + std::to_string(i) + (i % 50 == 0 ? ".dat" : ".bin"));
        }
        ot::AfsShape shape;
        shape.header = archive % 3 == 0 ? 512 * 1024 : 8192;
        shape.names = archive % 2 == 0 ? ot::AfsShape::kAfterTable : ot::AfsShape::kNoNames;
        ot::Bytes afs = ot::make_afs(members, shape, names);
        ot::write_file(root + "/disc/arc" + std::to_string(archive) + ".afs", afs);
        total += afs.size();
        ot::Bytes loose = ot::random_bytes(1 << 20, (uint32_t)archive);
        ot::write_file(root + "/loose/f" + std::to_string(archive) + ".bin", loose);
        total += loose.size();
        archive++;
    }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : "officina-bench";
    uint64_t mib = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024;
    std::string bin = std::string(VEST_BIN_DIR) + "/Officina";
    fs::remove_all(dir);
    uint64_t total = make_tree(dir + "/orig", mib);
    unsigned cores = std::thread::hardware_concurrency();
    printf("albero: %.0f MiB, %u core\n", total / 1048576.0, cores);
    auto run = [&](const char* what, const std::vector<std::string>& cmd) {
        double s = timed(cmd);
        printf("%-38s %7.2f s  %7.0f MiB/s\n", what, s, total / 1048576.0 / s);
        fflush(stdout);
        return s;
    };
    double copy = run("cp -r", {"cp", "-r", dir + "/orig", dir + "/copy"});
    run("apri -j 1", {bin, "apri", "-q", "-j", "1", dir + "/orig", dir + "/work1"});
    std::string j = std::to_string(cores);
    double open = run(("apri -j " + j).c_str(), {bin, "apri", "-q", "-j", j, dir + "/orig", dir + "/work"});
    printf("%-38s %7.1f x\n", ("apri -j " + j + " / cp -r").c_str(), open / copy);
    auto rebuild = [&](const std::string& threads, const std::string& dest) {
        return std::vector<std::string>{bin, "ricostruisci", "-q", "-j", threads, dir + "/work", dir + "/" + dest};
    };
    run("ricostruisci -j 1", rebuild("1", "dest1"));
    run(("ricostruisci -j " + j).c_str(), rebuild(j, "dest"));
    if (std::system(("cmp -s " + dir + "/orig/disc/arc0.afs " + dir + "/dest/disc/arc0.afs").c_str()) != 0) {
        fprintf(stderr, "rebuilt archive differs\n");
        return 1;
    }
    // One edited script: its line made longer.
    std::string text = dir + "/work/disc/arc0.afs/m0.dat.l62c.txt";
    std::string edit = "sed -i '0,/<text>/s//<text>Una riga tradotta, più lunga. /' " + text;
    if (std::system(edit.c_str()) != 0) return 1;
    run(("ricostruisci -j " + j + ", 1 testo modificato").c_str(), rebuild(j, "dest-edit"));
    // Into the earlier rebuild only the archive of the script is written again.
    // The shortest of five of each, since the machine may be shared: a
    // whole rebuild into a new folder, each once the gigabytes written
    // before are on disk, so that their writing does not slow it; then a
    // rebuild into the last one, each after one more edit.
    const int kTries = 5;
    double full = 0;
    for (int k = 0; k < kTries; k++) {
        fs::remove_all(dir + "/dest-full");
        (void)std::system("sync");
        double s = timed(rebuild(j, "dest-full"));
        if (k == 0 || s < full) full = s;
    }
    double again = 0;
    for (int k = 0; k < kTries; k++) {
        if (std::system((edit + " && sync").c_str()) != 0) return 1;
        double s = timed(rebuild(j, "dest-full"));
        if (k == 0 || s < again) again = s;
    }
    printf("%-38s %7.3f s\n", ("ricostruisci -j " + j + ", tutto").c_str(), full);
    printf("%-38s %7.3f s  (%.1f%% del tutto)\n", ("ricostruisci -j " + j + ", di nuovo, 1 testo").c_str(), again,
           100.0 * again / full);
    if (argc <= 3 || std::string(argv[3]) != "tieni") fs::remove_all(dir);
    return 0;
}
