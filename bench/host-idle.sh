#!/usr/bin/env bash
# Runs `today run` with the clock shown beside `xclock -digital -update 1` (Debian's
# x11-apps, a clock a user might pick instead) on the same display for a minute (or the
# seconds given), and prints how often each woke up, how much processor time each used and
# how much anonymous memory each holds, with today's ratio to xclock. Beside them runs the
# floor: a program that only waits in poll(2) for a second at a time, as often as the
# clock wakes, so that today's processor time is also given as a multiple of what a
# wake-up costs this machine at all. The goals: at most 1.0 wake-up a second, at most
# 0.05 ms of processor time a second, at most 4 MB of anonymous memory. Without a display
# it starts Xvfb.
#
#   bench/host-idle.sh [SECONDS]      BUILD=dir picks the build (default build/release)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
build=${BUILD:-$top/build/release}

if ! command -v xclock >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then
    apt-get install -y x11-apps >/dev/null
  else
    echo "host-idle: xclock is missing; install it with: sudo apt-get install x11-apps" >&2
    exit 1
  fi
fi

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(($(nproc) < 6 ? $(nproc) : 6))" --target today Ovalmere_files >/dev/null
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
cc -O2 -x c -o "$scratch/floor" - <<'FLOOR'
#include <poll.h>
int main(void) { for (;;) poll(0, 0, 1000); }
FLOOR
if [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 1 -screen 0 640x480x24 -nolisten tcp -noreset >"$scratch/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$scratch/display")"
fi

"$today" run --root "$scratch/device" --zoom 1 &
host=$!
pids+=("$host")
xclock -digital -update 1 2>/dev/null &
peer=$!
pids+=("$peer")
"$scratch/floor" &
floor=$!
pids+=("$floor")
sleep 3 # past the start and the first paints

# Every time a thread goes to sleep and is woken counts as a switch.
switches() { cat /proc/"$1"/task/*/status | awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n }'; }
# Time on a processor, in nanoseconds, of all its threads.
cpu() { cat /proc/"$1"/task/*/schedstat | awk '{ n += $1 } END { printf "%.0f", n }'; }
# Anonymous memory in kB: the heap, the stacks and the private pages written to.
anonymous() { awk '/^Anonymous:/ { print $2 }' /proc/"$1"/smaps_rollup; }

host_switches=$(switches "$host")
host_cpu=$(cpu "$host")
peer_switches=$(switches "$peer")
peer_cpu=$(cpu "$peer")
floor_cpu=$(cpu "$floor")
start=$(date +%s.%N)
sleep "$seconds"
host_switches=$(($(switches "$host") - host_switches))
host_cpu=$(($(cpu "$host") - host_cpu))
peer_switches=$(($(switches "$peer") - peer_switches))
peer_cpu=$(($(cpu "$peer") - peer_cpu))
floor_cpu=$(($(cpu "$floor") - floor_cpu))
end=$(date +%s.%N)
host_anonymous=$(anonymous "$host")
peer_anonymous=$(anonymous "$peer")
kill -TERM "$host" "$peer"
wait "$host" "$peer" || true

awk -v hs="$host_switches" -v hc="$host_cpu" -v ps="$peer_switches" -v pc="$peer_cpu" -v fc="$floor_cpu" \
  -v ha="$host_anonymous" -v pa="$peer_anonymous" -v a="$start" -v b="$end" '
  BEGIN {
    elapsed = b - a
    printf "today run beside xclock -digital -update 1, %.0f s with the clocks shown\n", elapsed
    printf "%-22s %10s %10s %8s %8s\n", "", "today", "xclock", "ratio", "goal"
    printf "%-22s %10.2f %10.2f %8.2f %8s\n", "wake-ups per second", hs / elapsed, ps / elapsed, (ps ? hs / ps : 0), "<= 1.0"
    printf "%-22s %10.3f %10.3f %8.2f %8s\n", "CPU ms per second", hc / 1e6 / elapsed, pc / 1e6 / elapsed, (pc ? hc / pc : 0), "<= 0.05"
    printf "%-22s %10.3f %10s %8.2f %8s\n", "  a bare poll(2) loop", fc / 1e6 / elapsed, "", (fc ? hc / fc : 0), "(today/it)"
    printf "%-22s %10.0f %10.0f %8.2f %8s\n", "anonymous memory kB", ha, pa, (pa ? ha / pa : 0), "<= 4096"
  }'
