#!/usr/bin/env bash
# bench/x11_idle.sh [BUILD_DIR] [SECONDS]: what an idle program costs on the
# X11 driver. A window with a 1-second timer (x11_probe: one strip repainted
# and the window raised without activation at every tick, as the monitor
# does) and the demo program (a 500 ms timer repainting its client) each run
# for SECONDS (default 60) on a private Xvfb, measured from /proc after their
# window was drawn: CPU time (schedstat), wakeups (voluntary context
# switches), and resident memory. Prints figures; never fails a build.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
seconds=${2:-60}
probe=$build/bin/x11_probe
demo=$build/bin/headless_demo
if [[ ! -x "$probe" ]]; then
  echo "x11_idle: no $probe (build first)"
  exit 0
fi
if ! command -v Xvfb >/dev/null; then
  echo "x11_idle: Xvfb is not installed"
  exit 0
fi
source "$(dirname "$0")/bench_lib.sh"

start_xvfb || { echo "x11_idle: Xvfb did not start"; exit 0; }

# cpu_ns PID, switches PID: from the kernel's own accounts of the process.
cpu_ns() { awk '{print $1}' "/proc/$1/schedstat"; }
switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status"; }
status_kb() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }

drawn() {  # the window titled $1 carries our drawn mark
  local id
  for id in $(xdotool search --name "^$1\$" 2>/dev/null); do
    xprop -id "$id" _OS2HOST_PRESENTED 2>/dev/null | grep -q '= 1' && return 0
  done
  return 1
}

measure() {  # measure NAME TITLE CMD...
  local name=$1 title=$2
  shift 2
  mkdir -p "$work/$name/prefix" "$work/$name/home"
  HOME="$work/$name/home" OS2HOST_PREFIX="$work/$name/prefix" OS2HOST_DRIVER=x11 "$@" >/dev/null 2>&1 &
  local pid=$!
  pids+=("$pid")
  for ((i = 0; i < 200; i++)); do drawn "$title" && break; sleep 0.05; done
  if ! drawn "$title"; then
    echo "$name: its window was not drawn; no figures"
    return
  fi
  sleep 1  # past the start-up's own work
  local c0 s0 t0 c1 s1 t1
  c0=$(cpu_ns "$pid") s0=$(switches "$pid") t0=$(date +%s%N)
  sleep "$seconds"
  c1=$(cpu_ns "$pid") s1=$(switches "$pid") t1=$(date +%s%N)
  local wall_ms=$(((t1 - t0) / 1000000))
  awk -v n="$name" -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v w="$wall_ms" \
      -v rss="$(status_kb "$pid" VmRSS)" -v hwm="$(status_kb "$pid" VmHWM)" 'BEGIN {
    printf "%-28s cpu %8.1f ms in %.1f s (%.4f%% of one core)  wakeups %5d (%.2f/s)  rss %6d KiB  peak %6d KiB\n",
           n, c / 1e6, w / 1e3, 100 * c / 1e6 / w, s, s * 1000 / w, rss, hwm }'
  kill "$pid" 2>/dev/null
}

echo "x11_idle: $seconds s per program on Xvfb $DISPLAY ($(basename "$build") build)"
measure "probe, 1 s timer, raising" "idle probe" "$probe" --period 1000 --raise --title "idle probe"
if [[ -x "$demo" ]]; then
  measure "demo, 500 ms timer" "Demo" "$demo"
fi
