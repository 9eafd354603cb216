// The VQ encoder on ImageMagick's built-in pictures: PSNR over R, G and B of
// the whole decoded texture against the picture, and the time of one
// conversion (the least of five: the machine may be busy with other work),
// beside the figures another encoder reached on the same pictures and the
// time it takes for one texture as a whole process.  Run by hand, never as
// a test: the pictures are made at run time by convert.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "immagini.h"

namespace {

struct Row {
    const char* picture;
    uint32_t side;
    double bar[3];  // RGB565, ARGB1555, ARGB4444
};

const Row kRows[] = {
    {"wizard", 128, {33.17, 33.02, 31.79}}, {"rose", 128, {32.79, 32.51, 29.67}},
    {"granite", 128, {38.13, 37.05, 31.12}}, {"logo", 128, {33.82, 33.71, 32.76}},
    {"wizard", 256, {32.66, 32.53, 31.41}}, {"logo", 256, {32.96, 32.86, 31.99}},
    {"wizard", 512, {33.18, 33.04, 31.71}}, {"logo", 512, {34.78, 34.63, 33.59}},
};
const char* const kFormats[] = {"RGB565", "ARGB1555", "ARGB4444"};
const uint8_t kPixelFormat[] = {0x01, 0x00, 0x02};
const char* kConvert = "/usr/bin/convert";
const double kTimeBar[] = {0.01, 0.03, 0.1};  // seconds at 128, 256, 512

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A VQ texture of the side, its codebook and indices zero.
std::vector<uint8_t> blank_vq(uint8_t pixel_format, uint32_t side) {
    uint32_t len = 8 + 2048 + side * side / 4;
    std::vector<uint8_t> t = {'P', 'V', 'R', 'T', (uint8_t)len, (uint8_t)(len >> 8), (uint8_t)(len >> 16), 0,
                              pixel_format, 0x03, 0, 0, (uint8_t)side, (uint8_t)(side >> 8), (uint8_t)side,
                              (uint8_t)(side >> 8)};
    t.resize(16 + len - 8, 0);
    return t;
}

double rgb_psnr(const Image& a, const Image& b) {
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); i++)
        if (i % 4 != 3) sum += ((double)a.pixels[i] - b.pixels[i]) * ((double)a.pixels[i] - b.pixels[i]);
    double mse = sum / ((double)a.pixels.size() / 4 * 3);
    return mse == 0 ? INFINITY : 10 * log10(255.0 * 255.0 / mse);
}

}  // namespace

int main() {
    if (access(kConvert, X_OK) != 0) {
        printf("%s non c'è: servono le immagini di ImageMagick, tabella saltata\n", kConvert);
        return 0;
    }
    char dir[] = "/tmp/vq_table_XXXXXX";
    if (mkdtemp(dir) == nullptr) return 1;
    printf("| picture | size | format | other | here | diff | time (s) | other (s) |\n|---|---|---|---|---|---|---|---|\n");
    double gain[3] = {0, 0, 0};
    int runs[3] = {0, 0, 0}, behind = 0, slower = 0;
    for (const Row& r : kRows) {
        std::string png = std::string(dir) + "/" + r.picture + "_" + std::to_string(r.side) + ".png";
        std::string cmd = std::string(kConvert) + " " + r.picture + ": -resize " + std::to_string(r.side) + "x" +
                          std::to_string(r.side) + "! PNG24:" + png;
        if (std::system(cmd.c_str()) != 0) {
            printf("%s non ha fatto %s\n", kConvert, png.c_str());
            continue;
        }
        std::vector<uint8_t> bytes = read_file(png);
        Image pic;
        std::string err;
        if (png_decode(bytes.data(), bytes.size(), &pic, &err) != 0 || pic.channels != 4) {
            printf("%s: %s\n", png.c_str(), err.c_str());
            continue;
        }
        for (int f = 0; f < 3; f++) {
            std::vector<uint8_t> tex = blank_vq(kPixelFormat[f], r.side), out;
            int rc = 0;
            double secs = INFINITY;
            for (int run = 0; run < 5 && rc == 0; run++) {
                auto t0 = std::chrono::steady_clock::now();
                rc = image_to_texture(tex.data(), tex.size(), pic, nullptr, 0, &out, nullptr, &err);
                secs = std::min(secs, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            }
            Image back;
            if (rc != 0 || texture_to_image(out.data(), out.size(), nullptr, 0, &back, &err) != 0) {
                printf("%s %s: %s\n", r.picture, kFormats[f], err.c_str());
                continue;
            }
            double db = rgb_psnr(pic, back);
            int size_at = r.side == 128 ? 0 : r.side == 256 ? 1 : 2;
            gain[size_at] += db - r.bar[f], runs[size_at]++;
            if (db < r.bar[f]) behind++;
            if (secs > kTimeBar[size_at]) slower++;
            printf("| %s | %u | %s | %.2f | %.2f | %+.2f | %.3f | %.2f |\n", r.picture, (unsigned)r.side, kFormats[f],
                   r.bar[f], db, db - r.bar[f], secs, kTimeBar[size_at]);
        }
        remove(png.c_str());
    }
    rmdir(dir);
    for (int s = 0; s < 3; s++)
        if (runs[s] > 0) printf("size %d: %+.2f dB on average over %d runs\n", 128 << s, gain[s] / runs[s], runs[s]);
    printf("behind the other encoder: %d runs\n", behind);
    printf("slower than the other encoder: %d runs\n", slower);
    return 0;
}
