#include "group_decoders.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "l62c_bytes.h"
#include "l62c_test_util.h"

namespace {

std::vector<const GroupDecoder*> decoders() {
    const GroupDecoder* d[4];
    return std::vector<const GroupDecoder*>(d, d + runnable_group_decoders(d, 4));
}

// The format's copy, one byte at a time, after the given history.
std::string plain_decode(const std::string& history, const std::string& groups) {
    std::string out = history;
    for (size_t g = 0; g + 9 <= groups.size(); g += 9) {
        for (int k = 0; k < 8; k++) {
            const unsigned char b = (unsigned char)groups[g + 1 + k];
            if (((unsigned char)groups[g] >> k) & 1) {
                for (int i = 0; i < (b & 3) + 2; i++) out += out[out.size() - ((b >> 2) + 1)];
            } else {
                out += (char)b;
            }
        }
    }
    return out.substr(history.size());
}

void expect_every_decoder(const std::string& history, const std::string& groups, const std::string& what) {
    const std::string expect = plain_decode(history, groups);
    for (const GroupDecoder* d : decoders()) {
        std::string buf = history + std::string(groups.size() / 9 * 40 + 64, '\x5A');
        const size_t n = d->decode(reinterpret_cast<unsigned char*>(&buf[64]), reinterpret_cast<const unsigned char*>(groups.data()),
                                   groups.size() / 9);
        ASSERT_EQ(n, expect.size()) << d->name << " " << what;
        ASSERT_TRUE(buf.substr(64, n) == expect) << d->name << " " << what;
    }
}

// Every decoder on the groups the compressor writes and on arbitrary
// groups: any flags, any distances over a history of any bytes, chains of
// nearby copies within a group.
TEST(GroupDecoders, EveryDecoderGivesTheFormatsBytes) {
    const std::string sources[] = {pt::text_like(100000, 41), pt::random_bytes(50000, 42), pt::runs(80000, 43),
                                   pt::periodic(30000, 1, 44),  pt::periodic(30000, 3, 45),   pt::periodic(30000, 64, 46)};
    for (const std::string& src : sources) {
        const std::string file = pt::compress(src).out;
        const std::string groups = file.substr(16, (file.size() - 16) / 9 * 9);
        expect_every_decoder(std::string(64, '\0'), groups, "compressed " + std::to_string(src.size()));
    }
    std::mt19937 rng(47);
    for (int round = 0; round < 200; round++) {
        std::string history = pt::random_bytes(64, (unsigned)round), groups;
        const unsigned near = 1 + round % 8;  // distances up to this, so copies chain
        for (int g = 0; g < 50; g++) {
            groups += (char)(rng() & 0xFF);
            for (int k = 0; k < 8; k++) groups += (char)(round % 2 ? ((rng() % near) << 2 | (rng() & 3)) : (rng() & 0xFF));
        }
        expect_every_decoder(history, groups, "arbitrary " + std::to_string(round));
    }
}

}  // namespace
