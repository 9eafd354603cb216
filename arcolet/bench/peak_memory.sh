#!/usr/bin/env bash
# Peak memory of Arcolet -c and -e on a small and a large archive: the
# figures should stay the same whatever the size, as both stream.
#   arcolet/bench/peak_memory.sh BIN_DIR [LARGE_MB]
set -euo pipefail
bin=${1:?directory of the built programs}
large_mb=${2:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }

for mb in 1 "$large_mb"; do
    head -c $((mb * 1024 * 1024)) /dev/urandom >m1
    printf 'L62C' >m2
    create=$(peak_kb "$bin/Arcolet" -c arc.afs m1 m2)
    extract=$(peak_kb "$bin/Arcolet" -e arc.afs out)
    cmp -s m1 out/01 || { echo "member 01 differs" >&2; exit 1; }
    printf '%5d MB archive: -c peak %6d kB, -e peak %6d kB\n' "$mb" "$create" "$extract"
    rm -rf m1 m2 arc.afs out
done
