#!/usr/bin/env bash
# Runs `today run` with the clock shown for a minute (or the seconds given) and prints how
# often the host woke up and how much of one core it used. The targets: about one wake-up
# a second (the clock's timer) and under 1% of a core. Without a display it starts Xvfb.
#
#   bench/host-idle.sh [SECONDS]      BUILD=dir picks the build (default build/release)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
build=${BUILD:-$top/build/release}

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(($(nproc) < 8 ? $(nproc) : 8))" --target today Ovalmere_files >/dev/null
today="$build/host/today"

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

"$today" install "$build/Ovalmere.so" --root "$scratch/device" >/dev/null
if [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 1 -screen 0 640x480x24 -nolisten tcp >"$scratch/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$scratch/display")"
fi

"$today" run --root "$scratch/device" --zoom 1 &
host=$!
pids+=("$host")
sleep 3 # past the start and the first paints

# Every time a thread of the host goes to sleep and is woken counts as a switch.
switches() { cat /proc/"$host"/task/*/status | awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n }'; }
# Time on a processor, in nanoseconds, of all its threads.
cpu() { cat /proc/"$host"/task/*/schedstat | awk '{ n += $1 } END { printf "%.0f", n }'; }

start_switches=$(switches)
start_cpu=$(cpu)
start=$(date +%s.%N)
sleep "$seconds"
end_switches=$(switches)
end_cpu=$(cpu)
end=$(date +%s.%N)
kill -TERM "$host"
wait "$host" || true

awk -v s="$((end_switches - start_switches))" -v t="$((end_cpu - start_cpu))" -v a="$start" -v b="$end" '
  BEGIN {
    elapsed = b - a
    printf "today run, %.0f s with the clock shown\n", elapsed
    printf "wake-ups per second: %.2f (target: about 1)\n", s / elapsed
    printf "CPU: %.3f%% of one core (target: under 1%%)\n", 100 * t / 1e9 / elapsed
  }'
