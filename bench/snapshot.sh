#!/usr/bin/env bash
# Times `today snapshot` as a whole process (the clock installed with its default skin, the
# Today screen drawn and written to a PNG) against `today --version`, the same program
# started and stopped with nothing drawn, the two run in turn. Prints the median wall and
# processor times of each, the snapshot's ratio to the bare start, and its wall time
# against the goal of 0.1 s.
#
#   bench/snapshot.sh [COUNT]   COUNT pairs of runs (default 20; scripts/bench passes its
#                               SECONDS); BUILD=dir picks the build (default build/release)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
count=${1:-20}
build=${BUILD:-$top/build/release}

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(($(nproc) < 6 ? $(nproc) : 6))" --target today Ovalmere_files >/dev/null
today="$build/host/today"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$today" install "$build/Ovalmere.so" --root "$scratch/device" >/dev/null

# Wall and processor seconds of one run, as "wall cpu".
timed() {
  local TIMEFORMAT='%R %U %S'
  { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%s %.3f\n", $1, $2 + $3 }'
}

for _ in $(seq "$count"); do
  timed "$today" snapshot "$scratch/today.png" --root "$scratch/device" --time "2010-03-05 14:07" >>"$scratch/snapshot"
  timed "$today" --version >>"$scratch/start"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
snapshot_wall=$(cut -d' ' -f1 "$scratch/snapshot" | median)
snapshot_cpu=$(cut -d' ' -f2 "$scratch/snapshot" | median)
start_wall=$(cut -d' ' -f1 "$scratch/start" | median)
start_cpu=$(cut -d' ' -f2 "$scratch/start" | median)

awk -v sw="$snapshot_wall" -v sc="$snapshot_cpu" -v bw="$start_wall" -v bc="$start_cpu" -v n="$count" '
  BEGIN {
    printf "today snapshot against today --version, the medians of %d runs of each\n", n
    printf "%-22s %10s %10s %8s %8s\n", "", "snapshot", "--version", "ratio", "goal"
    printf "%-22s %10.3f %10.3f %8.2f %8s\n", "wall seconds", sw, bw, (bw ? sw / bw : 0), "<= 0.1 s"
    printf "%-22s %10.3f %10.3f %8.2f %8s\n", "CPU seconds", sc, bc, (bc ? sc / bc : 0), ""
  }'
