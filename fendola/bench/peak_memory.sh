#!/usr/bin/env bash
# Peak memory of Fendola -e and -r on a small and a large input: the figures
# should stay the same whatever the size, as it streams.
#   fendola/bench/peak_memory.sh BIN_DIR [LARGE_MB]
source "$(dirname "$0")/../../testsupport/peak_memory.sh"

for mb in 1 "$large_mb"; do
    # unrecognised data (no 'L' or 'G'), then an L62C resource of 16 bytes
    head -c $((mb * 1024 * 1024)) /dev/zero | tr '\0' 'a' >in
    printf 'L62C\x10\x00\x00\x00abcdefghijklmnop' >>in
    plain=$(peak_kb "$bin/Fendola" -e in e)
    search=$(peak_kb "$bin/Fendola" -r in r)
    printf '%5d MB input: -e peak %6d kB, -r peak %6d kB\n' "$mb" "$plain" "$search"
    rm -rf in e r
done
