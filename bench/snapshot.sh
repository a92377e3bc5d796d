#!/usr/bin/env bash
# Times `today snapshot` as a whole process against a cairo program drawing the same screen,
# the two run in turn, with `today --version` beside them as the floor of starting today at
# all. Per run:
#   today snapshot   the clock installed with its default skin: the process starts, the
#                    Today screen is drawn at 14:07 and written to a PNG
#   cairo_snapshot   the process starts, the default gradient, the skin's back.png and four
#                    digits, the date line in cairo's toy text, written to a PNG (bench/)
#   today --version  today started and stopped with nothing drawn: the start-up floor
# Prints the median wall and processor times, the snapshot's ratio to each, and how many
# shared libraries each process loads (the dynamic loader's own count: LD_DEBUG=libs,
# every library it initialises, dlopen'ed ones included).
#
#   bench/snapshot.sh [COUNT]   COUNT times ten runs of each (default 20; scripts/bench passes its
#                               SECONDS); BUILD=dir picks the build (default build/bench)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
count=${1:-20}
build=${BUILD:-$top/build/bench}

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DOVALMERE_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$(($(nproc) < 6 ? $(nproc) : 6))" --target today Ovalmere_files cairo_snapshot >/dev/null
today="$build/host/today"
peer="$build/bench/cairo_snapshot"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$today" install "$build/Ovalmere.so" --root "$scratch/device" >/dev/null
skin="$scratch/device/Program Files/Ovalmere/Skins/Default"
time="2010-03-05 14:07"

# Wall and processor seconds of one run, as "wall cpu": the mean of ten in a row, since
# the shell's clock counts whole milliseconds and a run takes about fifteen.
timed() {
  local TIMEFORMAT='%R %U %S'
  { time for _ in 1 2 3 4 5 6 7 8 9 10; do "$@" >/dev/null 2>&1; done; } 2>&1 \
    | awk '{ printf "%.4f %.4f\n", $1 / 10, ($2 + $3) / 10 }'
}

# The shared libraries one run loads, as "all display": display ones are SDL's, X's and
# Wayland's.
libraries() {
  rm -f "$scratch"/ld.*
  LD_DEBUG=libs LD_DEBUG_OUTPUT="$scratch/ld" "$@" >/dev/null 2>&1
  cat "$scratch"/ld.* | awk '/calling init:/ { print $NF }' | sort -u \
    | awk '{ n++ } /libSDL|libX|libxcb|libwayland|libdecor|libxkbcommon/ { d++ } END { printf "%d %d", n, d }'
}

for _ in $(seq "$count"); do
  timed "$today" snapshot "$scratch/today.png" --root "$scratch/device" --time "$time" >>"$scratch/snapshot"
  timed "$peer" "$skin" "$scratch/cairo.png" "$time" >>"$scratch/cairo"
  timed "$today" --version >>"$scratch/start"
done
snapshot_libraries=$(libraries "$today" snapshot "$scratch/today.png" --root "$scratch/device" --time "$time")
cairo_libraries=$(libraries "$peer" "$skin" "$scratch/cairo.png" "$time")
start_libraries=$(libraries "$today" --version)

source "$top/bench/median.bash"
column() { cut -d' ' -f"$2" "$scratch/$1" | median; }

awk -v sw="$(column snapshot 1)" -v sc="$(column snapshot 2)" -v pw="$(column cairo 1)" -v pc="$(column cairo 2)" \
  -v bw="$(column start 1)" -v bc="$(column start 2)" -v sl="$snapshot_libraries" -v pl="$cairo_libraries" \
  -v bl="$start_libraries" -v n="$count" '
  function ratio(a, b) { return b ? a / b : 0 }
  BEGIN {
    printf "today snapshot, cairo_snapshot and today --version, the medians of %d means of ten runs\n", n
    printf "today snapshot wall  %6.2fx cairo_snapshot   (goal <= 1.0; %.1f ms against %.1f ms)\n", ratio(sw, pw), sw * 1000, pw * 1000
    printf "today snapshot CPU   %6.2fx cairo_snapshot   (goal <= 1.0; %.1f ms against %.1f ms)\n", ratio(sc, pc), sc * 1000, pc * 1000
    printf "today snapshot wall  %6.2fx today --version  (goal: the start-up floor; %.1f ms)\n", ratio(sw, bw), bw * 1000
    printf "today snapshot CPU   %6.2fx today --version  (goal: the start-up floor; %.1f ms)\n", ratio(sc, bc), bc * 1000
    split(sl, s, " ")
    split(pl, p, " ")
    split(bl, b, " ")
    printf "today snapshot libs  %6.2fx cairo_snapshot   (goal: no display library; %d, %d display, against %d;" \
      " --version %d)\n", ratio(s[1], p[1]), s[1], s[2], p[1], b[1]
  }'
