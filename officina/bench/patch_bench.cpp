// Figures for patch and applica on a generated game of about 1 GB and its
// translation (every script rewritten, some textures edited, so that every
// archive's later members move): the patch's size and time against
// xdelta3 -9 -S none on the same pairs of files, applica against cp -r.
// Run by hand: patch_bench [folder] [MiB].
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "timed.h"
#include "tree_maker.h"

namespace fs = std::filesystem;
using ot::Bytes;

namespace {

// The sample script with its text rewritten: other words, longer, shorter.
Bytes translated_script(uint32_t seed) {
    Bytes plain = ot::sample_script();
    Bytes noise = ot::random_bytes(plain.size() / 3, seed);
    for (size_t at = plain.size() / 4, k = 0; at + 40 < plain.size(); at += 97, k++) {
        Bytes line(noise.begin() + (long)(k * 13 % (noise.size() - 60)), noise.begin() + (long)(k * 13 % (noise.size() - 60)) + 20 + (long)(k % 30));
        plain.erase(plain.begin() + (long)at, plain.begin() + (long)at + 25);
        plain.insert(plain.begin() + (long)at, line.begin(), line.end());
    }
    return ot::compress(plain);
}

// Both games, archive by archive; the loose files are the same on both
// sides.  @return the size of the original.
uint64_t make_games(const std::string& orig, const std::string& trad, uint64_t mib) {
    Bytes script = ot::compress(ot::sample_script());
    uint64_t total = 0;
    for (int archive = 0; total < mib << 20; archive++) {
        std::vector<Bytes> before, after;
        for (int i = 0; i < 500; i++) {
            uint32_t seed = (uint32_t)(archive * 1000 + i);
            if (i % 50 == 0) {
                before.push_back(script);
                after.push_back(translated_script(seed));
                continue;
            }
            if (i % 50 == 25) {
                Bytes tex = ot::make_texture(1, 3, 256, 256, ot::random_bytes(256 * 256 * 2, seed), true);
                before.push_back(tex);
                if (i % 150 == 25)
                    for (size_t k = 0; k < 4096; k++) tex[40000 + k * 3] ^= 0x5A;
                after.push_back(tex);
                continue;
            }
            Bytes b = ot::random_bytes(60000 + (size_t)(i * 997) % 80000, seed);
            b[0] = 'x';
            before.push_back(b);
            after.push_back(b);
        }
        ot::AfsShape shape;
        shape.header = archive % 3 == 0 ? 512 * 1024 : 8192;
        std::string name = "/disc/arc" + std::to_string(archive) + ".afs";
        Bytes afs = ot::make_afs(before, shape);
        ot::write_file(orig + name, afs);
        ot::write_file(trad + name, ot::make_afs(after, shape));
        total += afs.size();
        Bytes loose = ot::random_bytes(1 << 20, (uint32_t)archive);
        std::string lname = "/loose/f" + std::to_string(archive) + ".bin";
        ot::write_file(orig + lname, loose);
        ot::write_file(trad + lname, loose);
        total += loose.size();
    }
    return total;
}

uint64_t size_below(const std::string& root, const std::string& suffix) {
    uint64_t n = 0;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        std::string p = e.path().string();
        if (e.is_regular_file() && p.size() >= suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0)
            n += e.file_size();
    }
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : "patch-bench";
    uint64_t mib = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024;
    std::string bin = std::string(VEST_BIN_DIR) + "/Officina";
    fs::remove_all(dir);
    uint64_t total = make_games(dir + "/orig", dir + "/trad", mib);
    unsigned cores = std::thread::hardware_concurrency();
    std::string j = std::to_string(cores < 6 ? cores : 6);
    printf("gioco: %.0f MiB, %u core (patch e applica con -j 1 e -j %s)\n", total / 1048576.0, cores, j.c_str());
    // The peer on each pair that differs, one after the other.
    fs::create_directories(dir + "/peer");
    double peer_time = 0;
    uint64_t peer_size = 0;
    int pairs = 0;
    for (auto& e : fs::directory_iterator(dir + "/orig/disc")) {
        std::string name = e.path().filename().string();
        std::string out = dir + "/peer/" + name + ".xdelta";
        peer_time += timed({"xdelta3", "-e", "-f", "-9", "-S", "none", "-s", e.path().string(), dir + "/trad/disc/" + name, out});
        peer_size += fs::file_size(out);
        pairs++;
    }
    double one = timed({bin, "patch", "-q", "-j", "1", dir + "/orig", dir + "/trad", dir + "/patch1"});
    double many = timed({bin, "patch", "-q", "-j", j, dir + "/orig", dir + "/trad", dir + "/patch"});
    uint64_t ours = size_below(dir + "/patch", ".xdelta");
    printf("%d file cambiati\n", pairs);
    printf("xdelta3 -9 -S none (uno dopo l'altro) %8.2f s  %10llu byte\n", peer_time, (unsigned long long)peer_size);
    printf("Officina patch -j 1                   %8.2f s  %10llu byte (%.3f x)\n", one, (unsigned long long)ours,
           (double)ours / (double)peer_size);
    printf("Officina patch -j %-2s                  %8.2f s\n", j.c_str(), many);
    double cp = timed({"cp", "-r", dir + "/orig", dir + "/copy"});
    double apply_one = timed({bin, "applica", "-q", "-j", "1", dir + "/patch", dir + "/orig", dir + "/dest1"});
    double apply_many = timed({bin, "applica", "-q", "-j", j, dir + "/patch", dir + "/orig", dir + "/dest"});
    printf("cp -r                                 %8.2f s\n", cp);
    printf("Officina applica -j 1                 %8.2f s (%.2f x cp -r)\n", apply_one, apply_one / cp);
    printf("Officina applica -j %-2s                %8.2f s (%.2f x cp -r)\n", j.c_str(), apply_many, apply_many / cp);
    if (std::system(("diff -r -q " + dir + "/trad " + dir + "/dest").c_str()) != 0) {
        fprintf(stderr, "the patched game differs from the translation\n");
        return 1;
    }
    if (getenv("PATCH_BENCH_KEEP") == nullptr) fs::remove_all(dir);
    return 0;
}
