# The frame of every peak-memory benchmark, sourced by a tool's
# bench/peak_memory.sh with that script's own arguments, BIN_DIR [LARGE_MB]:
# sets $bin and $large_mb, makes a private work directory (removed at exit)
# the current one, and gives peak_kb PROGRAM ARGS..., which runs the program
# once and prints its peak resident size in kB.
set -euo pipefail
bin=${1:?directory of the built programs}
large_mb=${2:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
