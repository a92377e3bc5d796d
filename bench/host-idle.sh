#!/usr/bin/env bash
# Runs `today run` with the clock shown beside clocks a user might pick instead, on the same
# display for a minute (or the seconds given); conky-std and x11-apps are installed here when
# missing. What each does each second:
#   today run                       its item's timer tick; the face redrawn once a minute
#   conky, ${time %H:%M}            its update; hours and minutes, as today shows them:
#                                   the like-for-like peer
#   xclock -digital -update 1       its update and a redraw: it shows seconds, so it does
#                                   more than today; beside conky, not the peer of the goals
#   a bare poll(2) loop             one wake-up and nothing else: the floor of any clock
# Prints how often each woke up, how much processor time each used and how much anonymous
# memory each holds, as today's ratio to each. The goals: at most 1.0 wake-up a second, at
# most 0.05 ms of processor time a second, at most 4 MB of anonymous memory, and at most
# conky's. Without a display it starts Xvfb.
#
#   bench/host-idle.sh [SECONDS]      BUILD=dir picks the build (default build/release)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
build=${BUILD:-$top/build/release}

# The peers are Debian packages, installed here when missing.
need() {
  command -v "$1" >/dev/null && return
  if [ "$(id -u)" -eq 0 ]; then
    local log
    log=$(mktemp)
    DEBIAN_FRONTEND=noninteractive apt-get install -y "$2" >"$log" 2>&1 || { cat "$log" >&2; rm -f "$log"; exit 1; }
    rm -f "$log"
  else
    echo "host-idle: $1 is missing; install it with: sudo apt-get install $2" >&2
    exit 1
  fi
}
need xclock x11-apps
need conky conky-std
need xdotool xdotool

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
# conky as a user would set it up for a clock of hours and minutes alone, in its window,
# looking once a second so that it turns the minute when the minute turns, as today does.
cat >"$scratch/conky.conf" <<'CONKY'
conky.config = { out_to_x = true, out_to_console = false, own_window = true, own_window_type = 'normal',
                 alignment = 'bottom_right',
                 update_interval = 1, double_buffer = true, use_xft = true, font = 'DejaVu Sans:size=20' }
conky.text = [[${time %H:%M}]]
CONKY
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
# Apart from today's window in the middle and from each other: a window that covers
# another wakes its owner each time it changes size or goes.
xclock -digital -update 1 -geometry -0+0 2>/dev/null &
peer=$!
pids+=("$peer")
conky -q -c "$scratch/conky.conf" 2>/dev/null &
conky=$!
pids+=("$conky")
"$scratch/floor" &
floor=$!
pids+=("$floor")
# Each window opening over another exposes it, which wakes its owner: the count starts 3 s
# after all three are shown, past their first paints.
for class in today xclock conky; do
  timeout 30 xdotool search --sync --onlyvisible --class "$class" >/dev/null || true
done
sleep 3

# A wake-up: a thread went to sleep and was woken (a voluntary switch). A thread that another
# one on a busy machine preempted did not sleep, so that is no wake-up of its own.
switches() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'; }
# Time on a processor, in nanoseconds, of all its threads.
cpu() { cat /proc/"$1"/task/*/schedstat | awk '{ n += $1 } END { printf "%.0f", n }'; }
# Anonymous memory in kB: the heap, the stacks and the private pages written to.
anonymous() { awk '/^Anonymous:/ { print $2 }' /proc/"$1"/smaps_rollup; }

host_switches=$(switches "$host")
host_cpu=$(cpu "$host")
peer_switches=$(switches "$peer")
peer_cpu=$(cpu "$peer")
conky_switches=$(switches "$conky")
conky_cpu=$(cpu "$conky")
floor_cpu=$(cpu "$floor")
start=$(date +%s.%N)
sleep "$seconds"
host_switches=$(($(switches "$host") - host_switches))
host_cpu=$(($(cpu "$host") - host_cpu))
peer_switches=$(($(switches "$peer") - peer_switches))
peer_cpu=$(($(cpu "$peer") - peer_cpu))
conky_switches=$(($(switches "$conky") - conky_switches))
conky_cpu=$(($(cpu "$conky") - conky_cpu))
floor_cpu=$(($(cpu "$floor") - floor_cpu))
end=$(date +%s.%N)
host_anonymous=$(anonymous "$host")
peer_anonymous=$(anonymous "$peer")
conky_anonymous=$(anonymous "$conky")
kill -TERM "$host" "$peer" "$conky"
wait "$host" "$peer" "$conky" || true

awk -v hs="$host_switches" -v hc="$host_cpu" -v ps="$peer_switches" -v pc="$peer_cpu" -v fc="$floor_cpu" \
  -v cs="$conky_switches" -v cc="$conky_cpu" -v ca="$conky_anonymous" \
  -v ha="$host_anonymous" -v pa="$peer_anonymous" -v a="$start" -v b="$end" '
  function ratio(x, y) { return y ? x / y : 0 }
  function line(measure, x, y, peer, goal) { printf "%-20s %6.2fx %-30s (goal %s)\n", measure, ratio(x, y), peer, goal }
  BEGIN {
    t = b - a
    printf "today run beside conky (hours and minutes), xclock -digital -update 1 and a poll loop, %.0f s\n", t
    line("idle wake-ups", hs, cs, "conky %H:%M", sprintf("<= 1.0; today %.2f a second, conky %.2f", hs / t, cs / t))
    line("idle wake-ups", hs, ps, "xclock (seconds)", sprintf("none, unlike; xclock %.2f a second", ps / t))
    line("idle CPU", hc, cc, "conky %H:%M",
      sprintf("<= 1.0 and <= 0.05 ms a second; today %.3f, conky %.3f", hc / 1e6 / t, cc / 1e6 / t))
    line("idle CPU", hc, pc, "xclock (seconds)", sprintf("none, unlike; xclock %.3f ms a second", pc / 1e6 / t))
    line("idle CPU", hc, fc, "a bare poll(2) loop", sprintf("the floor; it %.3f ms a second", fc / 1e6 / t))
    line("anonymous memory", ha, ca, "conky %H:%M", sprintf("<= 1.0 and <= 4096 kB; today %d kB, conky %d kB", ha, ca))
    line("anonymous memory", ha, pa, "xclock (seconds)", sprintf("none, unlike; xclock %d kB", pa))
  }'
