#!/usr/bin/env bash
# bench/x11_syscalls.sh [BUILD_DIR] [SECONDS] [INTERVAL]: what an idle
# refresh of tarnvik2 asks of the kernel on the X11 driver, without a
# window manager: the monitor at /T:INTERVAL (default 1) with the drive list
# on, on a private Xvfb, once with fixed drive figures (as side_by_side.sh
# runs it) and once with the machine's own drives and swap. After start-up,
# its threads and their wakeups (voluntary context switches) are counted
# over SECONDS (default 20), then strace counts its system calls over as
# long again; both are divided by the refreshes in that time. xclock
# -update INTERVAL and x11_floor are counted the same way, for comparison.
# Prints figures; never fails a build.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
seconds=${2:-20}
interval=${3:-1}
tarnvik2=$build/bin/tarnvik2
settings_tool=$build/bin/settings_tool
floor=$build/bin/x11_floor
source "$(dirname "$0")/bench_lib.sh"
need_built x11_syscalls "$tarnvik2" "$settings_tool"
need_commands x11_syscalls Xvfb strace
start_xvfb || { echo "x11_syscalls: Xvfb did not start"; exit 0; }

# count NAME CMD...: the figures of one program, started and ended here.
count() {
  local name=$1
  shift
  "$@" >/dev/null 2>"$work/$name.err" &
  local pid=$!
  pids+=("$pid")
  sleep 4  # past the start-up's own work
  if ! kill -0 "$pid" 2>/dev/null; then echo "$name: ended at start: $(tail -n 2 "$work/$name.err")"; return; fi
  local threads w0 w1
  threads=$(ls "/proc/$pid/task" | wc -l)
  w0=$(wakeups "$pid")
  sleep "$seconds"
  w1=$(wakeups "$pid")
  timeout "$seconds" strace -f -c -o "$work/$name.strace" -p "$pid" >/dev/null 2>&1
  kill "$pid" 2>/dev/null
  local refreshes
  refreshes=$(awk -v s="$seconds" -v i="$interval" 'BEGIN { print s / i }')
  echo "== $name: $threads thread(s), wakeups $(awk -v w=$((w1 - w0)) -v r="$refreshes" 'BEGIN { printf "%.2f", w / r }') a refresh; system calls a refresh:"
  awk -v r="$refreshes" '$1 ~ /^[0-9.]+$/ && NF >= 5 && $NF != "total" {
      n = $4 / r; t += n; if (n >= 0.05) printf "  %-16s %6.2f%s\n", $NF, n, (NF == 6 ? "  (" sprintf("%.2f", $5 / r) " failed)" : "") }
    END { printf "  %-16s %6.2f\n", "total", t }' "$work/$name.strace"
}

monitor_prefix "$work/fixed" "$settings_tool"
count "tarnvik2, fixed drive figures" "${tenv[@]}" OS2HOST_DRIVER=x11 "$tarnvik2" "/T:$interval" '/I:C:\'
# No drive map yet: the prefix maps the machine's own file systems and swap.
mkdir -p "$work/machine"
monitor_prefix "$work/machine" "$settings_tool"
rm -f "$work/machine/prefix/drives" "$work/machine/prefix/drive_c/CONFIG.SYS"
count "tarnvik2, the machine's drives" "${tenv[@]}" OS2HOST_DRIVER=x11 "$tarnvik2" "/T:$interval" '/I:C:\'
if command -v xclock >/dev/null; then count "xclock -update $interval" xclock -update "$interval"; fi
if [[ -x "$floor" && $interval == 1 ]]; then count "x11_floor" "$floor" "x11 floor"; fi
