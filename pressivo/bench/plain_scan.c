/* The yardstick of the compressor's speed: the greedy coder written the
 * plain way, in C.  Each position scans its 64 candidates nearest first,
 * counting up to five bytes each, a strictly longer count replacing the
 * best, stopping at five; each group is written with its own call.  Same
 * command line shape as "Pressivo -c": plain_scan SOURCE DEST. */
#include <stdio.h>
#include <stdlib.h>

static int search(const unsigned char* b, long pos, long start, long end) {
    long best_len = 1, best_dist = 0, c;
    for (c = pos - 1; c >= start; c--) {
        long count = 0, k;
        if (b[c] == b[pos]) {
            count = 1;
            for (k = 1; k <= 4; k++) {
                if (pos + k >= end || b[c + k] != b[pos + k]) break;
                count++;
            }
        }
        if (count > best_len) {
            best_len = count;
            best_dist = pos - c;
        }
        if (count == 5) break;
    }
    if (best_len == 1) return -1;
    return (int)(((best_dist - 1) << 2) | (best_len - 2));
}

static void put32(unsigned char* p, unsigned long v, int big) {
    int i;
    for (i = 0; i < 4; i++) p[big ? 3 - i : i] = (unsigned char)(v >> (8 * i));
}

int main(int argc, char** argv) {
    FILE *src, *dst;
    long n, pos = 0, t;
    unsigned char header[16] = {'L', '6', '2', 'C'}, *block, zeros[8] = {0}, ff[4] = {255, 255, 255, 255}, chunk[4];
    int items = 0;
    if (argc != 3 || (src = fopen(argv[1], "rb")) == NULL || (dst = fopen(argv[2], "wb")) == NULL) return 2;
    fseek(src, 0, SEEK_END);
    n = ftell(src);
    fseek(src, 0, SEEK_SET);
    put32(header + 8, (unsigned long)n + 16, 0);
    put32(header + 12, (unsigned long)n, 1);
    fwrite(header, 1, 16, dst);
    block = (unsigned char*)malloc((size_t)n);
    if (n <= 0 || block == NULL || fread(block, 1, (size_t)n, src) != (size_t)n) return 2;
    while (pos < n) {
        unsigned char group[9] = {0};
        for (items = 0; items < 8 && pos < n; items++) {
            int m = search(block, pos, pos > 64 ? pos - 64 : 0, n);
            if (m < 0) {
                group[1 + items] = block[pos++];
            } else {
                group[1 + items] = (unsigned char)m;
                group[0] |= (unsigned char)(1 << items);
                pos += (m & 3) + 2;
            }
        }
        fwrite(group, 1, (size_t)(1 + items), dst);
    }
    free(block);
    fwrite(zeros, 1, (size_t)(8 - items), dst);
    t = ftell(dst);
    fwrite(ff, 1, (size_t)((4 - t % 4) % 4), dst);
    t += (4 - t % 4) % 4;
    put32(chunk, (unsigned long)(t - 8), 0);
    fseek(dst, 4, SEEK_SET);
    fwrite(chunk, 1, 4, dst);
    fclose(src);
    return fclose(dst) == 0 ? 0 : 2;
}
