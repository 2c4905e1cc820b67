#!/usr/bin/env bash
# bench/compare_builds.sh BUILD_A BUILD_B [SECONDS] [ROUNDS] [INTERVAL]:
# whether a change makes an idle refresh cheaper. tarnvik2 of two builds
# runs at /T:INTERVAL (default 1) with the drive list shown (fixed drive
# figures, as side_by_side.sh), each on a private Xvfb of its own (two
# monitors on one server restack each other and wake each other up), at
# the same time, beside `xclock -update INTERVAL` on the first one. For
# ROUNDS rounds (default 6) of freshly started programs, which build
# starts first alternating, the CPU per wakeup of each over SECONDS
# (default 20, after 8 s) is taken from the kernel's accounts; then the
# median of B against A and its spread. Both builds see the same load at
# the same moments, so their ratio holds still where a ratio to xclock
# swings (xclock's own cost jumps between rounds); a spread that straddles
# 1.00 tells no difference. Prints figures; never fails a build.
set -uo pipefail
a=${1:-}
b=${2:-}
seconds=${3:-20}
rounds=${4:-6}
interval=${5:-1}
if [[ -z "$a" || -z "$b" ]]; then echo "usage: compare_builds.sh BUILD_A BUILD_B [SECONDS] [ROUNDS] [INTERVAL]"; exit 0; fi
source "$(dirname "$0")/bench_lib.sh"
need_built compare_builds "$a/bin/tarnvik2" "$a/bin/settings_tool" "$b/bin/tarnvik2" "$b/bin/settings_tool"
need_commands compare_builds Xvfb xclock

monitor_prefix "$work/a" "$a/bin/settings_tool"
env_a=("${tenv[@]}")
monitor_prefix "$work/b" "$b/bin/settings_tool"
env_b=("${tenv[@]}")
start_xvfb || { echo "compare_builds: Xvfb did not start"; exit 0; }
display_a=$DISPLAY
rm -f "$work/display"
start_xvfb || { echo "compare_builds: a second Xvfb did not start"; exit 0; }
display_b=$DISPLAY

run() {  # run A|B: that build's tarnvik2 on its own server; the pid lands in $started
  if [[ $1 == A ]]; then
    "${env_a[@]}" DISPLAY="$display_a" OS2HOST_DRIVER=x11 "$a/bin/tarnvik2" "/T:$interval" '/I:C:\' >/dev/null 2>&1 &
  else
    "${env_b[@]}" DISPLAY="$display_b" OS2HOST_DRIVER=x11 "$b/bin/tarnvik2" "/T:$interval" '/I:C:\' >/dev/null 2>&1 &
  fi
  started=$!
  pids+=("$started")
}
sample() { echo "$(cpu_ns "$1") $(wakeups "$1")"; }

echo "== CPU per wakeup, A $a, B $b, $rounds rounds of $seconds s at /T:$interval"
: >"$work/ratios"
for ((round = 1; round <= rounds; round++)); do
  if ((round % 2)); then order=(A B); else order=(B A); fi
  for which in "${order[@]}"; do
    run "$which"
    printf -v "pid_$which" '%s' "$started"
  done
  DISPLAY=$display_a xclock -update "$interval" >/dev/null 2>&1 &
  pid_X=$!
  pids+=("$pid_X")
  # Half a period past whole seconds from the starts, so no tick falls on
  # the window's ends.
  sleep "$(awk -v i="$interval" 'BEGIN { print 8 + i / 2 }')"
  read -r ca wa <<<"$(sample "$pid_A")"
  read -r cb wb <<<"$(sample "$pid_B")"
  read -r cx wx <<<"$(sample "$pid_X")"
  sleep "$seconds"
  read -r ca1 wa1 <<<"$(sample "$pid_A")"
  read -r cb1 wb1 <<<"$(sample "$pid_B")"
  read -r cx1 wx1 <<<"$(sample "$pid_X")"
  awk -v ca=$((ca1 - ca)) -v wa=$((wa1 - wa)) -v cb=$((cb1 - cb)) -v wb=$((wb1 - wb)) -v cx=$((cx1 - cx)) \
      -v wx=$((wx1 - wx)) -v r="$round" -v load="$(cut -d' ' -f1 /proc/loadavg)" -v out="$work/ratios" 'BEGIN {
    if (wa <= 0 || wb <= 0 || wx <= 0) { print "  round " r ": a program did not wake"; exit }
    A = ca / wa / 1000; B = cb / wb / 1000; X = cx / wx / 1000
    printf "  round %d: A %6.1f us (%d wakeups)  B %6.1f us (%d)  xclock %6.1f us (%d)  B/A %.3f  load %s\n",
           r, A, wa, B, wb, X, wx, B / A, load
    print B / A >>out }'
  kill "$pid_A" "$pid_B" "$pid_X" 2>/dev/null
  wait "$pid_A" "$pid_B" "$pid_X" 2>/dev/null
done
sort -g "$work/ratios" | awk '{ v[++n] = $1 }
  END { if (n) printf "  B / A: median %.3f  (%.3f to %.3f over %d rounds)\n", n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2, v[1], v[n], n }'
