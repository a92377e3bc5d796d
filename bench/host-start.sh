#!/usr/bin/env bash
# Starts `today run` and `xclock -digital` in turn on a display of their own (Xvfb) and
# times each one's first frame: from the fork to the first moment its window shows what it
# drew (bench/FirstFrame.c). Per run:
#   today run         the clock installed with its default skin: the process starts, opens
#                     its window and shows the Today screen
#   xclock -digital   the process starts, opens its window and shows the time
# A second after its first frame, each one's peak memory (VmHWM) and the shared libraries it
# maps (/proc/PID/maps) are read. Prints the medians and today's ratio to xclock.
#
#   bench/host-start.sh [COUNT]   COUNT runs of each (default 20; scripts/bench passes its
#                                 SECONDS); BUILD=dir picks the build (default build/bench)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
count=${1:-20}
build=${BUILD:-$top/build/bench}

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DOVALMERE_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$(($(nproc) < 6 ? $(nproc) : 6))" --target today Ovalmere_files first_frame >/dev/null
today="$build/host/today"
first_frame="$build/bench/first_frame"

scratch=$(mktemp -d)
display_pid=
cleanup() {
  [ -n "$display_pid" ] && kill "$display_pid" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
"$today" install "$build/Ovalmere.so" --root "$scratch/device" >/dev/null

# A display of its own, whatever DISPLAY says, with a black root: nothing else draws on it.
Xvfb -displayfd 1 -screen 0 640x480x24 -br -nolisten tcp -noreset >"$scratch/display" 2>/dev/null &
display_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$scratch/display")"

for _ in $(seq "$count"); do
  "$first_frame" "$today" run --root "$scratch/device" --zoom 1 >>"$scratch/today" 2>/dev/null
  "$first_frame" xclock -digital >>"$scratch/xclock" 2>/dev/null
done

source "$top/bench/median.bash"
column() { cut -d' ' -f"$2" "$scratch/$1" | median; }

awk -v tf="$(column today 1)" -v th="$(column today 2)" -v tl="$(column today 3)" -v xf="$(column xclock 1)" \
  -v xh="$(column xclock 2)" -v xl="$(column xclock 3)" -v n="$count" '
  function ratio(a, b) { return b ? a / b : 0 }
  BEGIN {
    printf "today run and xclock -digital under Xvfb, the medians of %d runs of each\n", n
    printf "first frame of today run  %6.2fx xclock -digital  (goal <= 1.0; %.1f ms against %.1f ms)\n", ratio(tf, xf),
      tf, xf
    printf "peak memory of today run  %6.2fx xclock -digital  (goal <= 1.0; VmHWM %.1f MiB against %.1f MiB)\n",
      ratio(th, xh), th / 1024, xh / 1024
    printf "libraries of today run    %6.2fx xclock -digital  (goal: as few; %d against %d)\n", ratio(tl, xl), tl, xl
  }'
