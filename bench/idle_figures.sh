#!/usr/bin/env bash
# bench/idle_figures.sh [BUILD_DIR] [SECONDS]: what the idle monitor costs.
# tarnvik2 runs unattended on the real clock with the default 5-second
# refresh, in a prefix of its own (a drive map with fixed figures, a prepared
# profile so no dialog asks), once headless and once on a private Xvfb with
# the X11 driver. After its start-up it idles SECONDS (default 60), and the
# kernel's own accounts of all its threads give the figures: CPU time
# (schedstat), voluntary context switches (its wakeups) and involuntary
# ones, and resident memory. Ideally it wakes once per refresh period; with
# the settings or the product information dialog open (on Xvfb, opened from
# the pop-up menu by xdotool) six times a second more, with flat memory.
# Prints figures; never fails a build.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
seconds=${2:-60}
period_ms=5000
tarnvik2=$build/bin/tarnvik2
settings_tool=$build/bin/settings_tool
if [[ ! -x "$tarnvik2" || ! -x "$settings_tool" ]]; then
  echo "idle_figures: tarnvik2 or settings_tool is not built in $build"
  exit 0
fi
source "$(dirname "$0")/bench_lib.sh"

# prepare NAME: a prefix whose CONFIG.SYS puts the swap file on S: and a
# profile C:\TARNVIK2.INI with the default record.
prepare() {
  local w=$work/$1
  mkdir -p "$w/prefix/drive_c/OS2" "$w/home" "$w/rt" "$w/d"
  chmod 700 "$w/rt"
  printf '%s\n' "C: local drive_c free=100M total=1G" "D: local $w/d free=2G total=4G" \
    "S: swap used=20M total=120M" >"$w/prefix/drives"
  printf 'SWAPPATH=S:\\ 2048 4096\r\n' >"$w/prefix/drive_c/CONFIG.SYS"
  host "$1" "$settings_tool" write 'C:\TARNVIK2.INI' >/dev/null ||
    echo "idle_figures: cannot write the profile of $1"
}

host() {  # host NAME CMD...
  local w=$work/$1
  shift
  env -u DISPLAY -u DPATH -u HELP HOME="$w/home" XDG_DATA_HOME="$w/home/.local/share" XDG_RUNTIME_DIR="$w/rt" \
    OS2HOST_PREFIX="$w/prefix" "$@"
}

# Summed over the process's threads.
switches() {  # switches PID voluntary|nonvoluntary
  cat /proc/"$1"/task/*/status 2>/dev/null | awk -v k="$2_ctxt_switches:" '$1 == k { s += $2 } END { print s + 0 }'
}
status_kb() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }
threads() { ls /proc/"$1"/task 2>/dev/null | wc -l; }

measure() {  # measure NAME DRIVER [env OPTIONS/ASSIGNMENTS...]
  local name=$1 driver=$2
  shift 2
  prepare "$name"
  (exec env -u DPATH -u HELP "$@" OS2HOST_DRIVER="$driver" HOME="$work/$name/home" \
    XDG_DATA_HOME="$work/$name/home/.local/share" XDG_RUNTIME_DIR="$work/$name/rt" \
    OS2HOST_PREFIX="$work/$name/prefix" OS2HOST_TRANSCRIPT="$work/$name/transcript" \
    "$tarnvik2" '/I:C:\' >/dev/null 2>"$work/$name/stderr") &
  local pid=$!
  pids+=("$pid")
  # Past the start-up and the first refreshes.
  sleep 3
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "$name: tarnvik2 ended at start-up: $(tail -n 2 "$work/$name/stderr" | tr '\n' ' ')"
    return
  fi
  if [[ -n "${opener:-}" ]]; then
    "$opener"
    sleep 1
  fi
  local c0 v0 n0 t0 c1 v1 n1 t1
  c0=$(cpu_ns "$pid") v0=$(switches "$pid" voluntary) n0=$(switches "$pid" nonvoluntary) t0=$(date +%s%N)
  sleep "$seconds"
  c1=$(cpu_ns "$pid") v1=$(switches "$pid" voluntary) n1=$(switches "$pid" nonvoluntary) t1=$(date +%s%N)
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "$name: tarnvik2 ended while idling"
    return
  fi
  awk -v n="$name" -v c=$((c1 - c0)) -v v=$((v1 - v0)) -v iv=$((n1 - n0)) -v w=$(((t1 - t0) / 1000000)) \
      -v p="$period_ms" -v th="$(threads "$pid")" \
      -v rss="$(status_kb "$pid" VmRSS)" -v hwm="$(status_kb "$pid" VmHWM)" 'BEGIN {
    printf "%-9s cpu %7.1f ms in %5.1f s (%6.1f ms an hour)  wakeups %4d (%.2f per %d ms period)  involuntary %3d  threads %d  rss %6d KiB  peak %6d KiB\n",
           n, c / 1e6, w / 1e3, c / 1e6 * 3600e3 / w, v, v * p / w, p, iv, th, rss, hwm }'
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

echo "idle_figures: tarnvik2 idle for $seconds s at a $period_ms ms refresh ($(basename "$build") build)"
measure headless headless -u DISPLAY

if ! command -v Xvfb >/dev/null; then
  echo "x11: Xvfb is not installed"
  exit 0
fi
start_xvfb || { echo "x11: Xvfb did not start"; exit 0; }
# Given only to the runs on X.
display=$DISPLAY
unset DISPLAY
measure x11 x11 DISPLAY="$display"

# A dialog open all the while: its icons tick six times a second besides the
# refresh. The monitor starts at the screen's lower-left corner, where the
# pop-up menu opens above the pointer.
if ! command -v xdotool >/dev/null; then
  echo "dialogs: xdotool is not installed"
  exit 0
fi
popup() { DISPLAY=$display xdotool mousemove 60 729 click 3 && sleep 1; }
choose() { DISPLAY=$display xdotool mousemove "$1" "$2" click 1 && sleep 0.5; }
open_settings() { popup && choose 100 580; }
open_product() { popup && choose 100 717 && choose 230 755; }
opener=open_settings measure settings x11 DISPLAY="$display"
opener=open_product measure product x11 DISPLAY="$display"
