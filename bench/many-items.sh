#!/usr/bin/env bash
# Times `today snapshot` as a whole process with the clock installed as 1, 10, 100 and 1000
# items, the four run in turn, and reads each one's peak memory. Per run:
#   today snapshot, N items  N clocks installed (own folder, settings, skin) drawn at 14:07 to a PNG
#   today snapshot, 1 item   the same with one clock: the peer each item's cost is a fraction of
# Prints what each further item costs in wall time and peak memory (the maximum resident
# set, /usr/bin/time's %M), between 1 and 100 items and between 100 and 1000, the medians
# of the runs; the second slope against the first tells whether the cost stays linear.
#
#   bench/many-items.sh [COUNT]   COUNT runs of each (default 20; scripts/bench passes its
#                                 SECONDS); BUILD=dir picks the build (default build/bench)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
count=${1:-20}
build=${BUILD:-$top/build/bench}

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DOVALMERE_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$(($(nproc) < 6 ? $(nproc) : 6))" --target today Ovalmere_files >/dev/null
today="$build/host/today"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
sizes="1 10 100 1000"
# One device grows by one install at a time; a copy of it is kept at each size.
for n in $(seq 1000); do
  "$today" install "$build/Ovalmere.so" --name "Clock$n" --root "$scratch/device" >/dev/null
  case " $sizes " in *" $n "*) cp -a "$scratch/device" "$scratch/device-$n" ;; esac
done
rm -rf "$scratch/device"
time="2010-03-05 14:07"

# Wall seconds and peak resident KiB of one run, as "wall kib".
measured() {
  local TIMEFORMAT='%R'
  local wall
  wall=$({ time /usr/bin/time -f %M -o "$scratch/peak" "$@" >/dev/null 2>&1; } 2>&1)
  echo "$wall $(tail -n1 "$scratch/peak")"
}

for _ in $(seq "$count"); do
  for n in $sizes; do
    measured "$today" snapshot "$scratch/today.png" --root "$scratch/device-$n" --time "$time" >>"$scratch/runs-$n"
  done
done

source "$top/bench/median.bash"
column() { cut -d' ' -f"$2" "$scratch/runs-$1" | median; }

awk -v t1="$(column 1 1)" -v t100="$(column 100 1)" -v t1000="$(column 1000 1)" -v m1="$(column 1 2)" \
  -v m100="$(column 100 2)" -v m1000="$(column 1000 2)" -v t10="$(column 10 1)" -v m10="$(column 10 2)" \
  -v n="$count" '
  function ratio(a, b) { return b ? a / b : 0 }
  BEGIN {
    ts = (t100 - t1) / 99 * 1000; tl = (t1000 - t100) / 900 * 1000        # ms an item
    ms = (m100 - m1) / 99 / 1024; ml = (m1000 - m100) / 900 / 1024        # MiB an item
    one = t1 * 1000; onem = m1 / 1024
    printf "today snapshot of 1, 10, 100 and 1000 clocks, the medians of %d runs of each" \
      " (%.1f, %.1f, %.1f, %.1f ms; %.1f, %.1f, %.1f, %.1f MiB)\n", n, t1 * 1000, t10 * 1000, t100 * 1000,
      t1000 * 1000, m1 / 1024, m10 / 1024, m100 / 1024, m1000 / 1024
    printf "time an item, 1 to 100       %6.3fx a one-item snapshot  (goal <= 0.3 ms; %.3f ms against %.1f ms)\n",
      ratio(ts, one), ts, one
    printf "time an item, 100 to 1000    %6.3fx a one-item snapshot  (goal <= 0.3 ms; %.3f ms against %.1f ms)\n",
      ratio(tl, one), tl, one
    printf "memory an item, 1 to 100     %6.3fx a one-item snapshot  (goal <= 0.1 MiB; %.3f MiB against %.1f MiB)\n",
      ratio(ms, onem), ms, onem
    printf "memory an item, 100 to 1000  %6.3fx a one-item snapshot  (goal <= 0.1 MiB; %.3f MiB against %.1f MiB)\n",
      ratio(ml, onem), ml, onem
    printf "time an item, 100-1000 slope %6.2fx the 1-100 slope      (goal <= 1.2: linear)\n", ratio(tl, ts)
    printf "memory an item, 100-1000     %6.2fx the 1-100 slope      (goal <= 1.2: linear)\n", ratio(ml, ms)
  }'
