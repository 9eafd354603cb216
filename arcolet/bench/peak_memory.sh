#!/usr/bin/env bash
# Peak memory of Arcolet -c and -e on a small and a large archive: the
# figures should stay the same whatever the size, as both stream.
#   arcolet/bench/peak_memory.sh BIN_DIR [LARGE_MB]
source "$(dirname "$0")/../../testsupport/peak_memory.sh"

for mb in 1 "$large_mb"; do
    head -c $((mb * 1024 * 1024)) /dev/urandom >m1
    printf 'L62C' >m2
    create=$(peak_kb "$bin/Arcolet" -c arc.afs m1 m2)
    extract=$(peak_kb "$bin/Arcolet" -e arc.afs out)
    cmp -s m1 out/01 || { echo "member 01 differs" >&2; exit 1; }
    printf '%5d MB archive: -c peak %6d kB, -e peak %6d kB\n' "$mb" "$create" "$extract"
    rm -rf m1 m2 arc.afs out
done
