#!/usr/bin/env bash
# bench/side_by_side.sh [BUILD_DIR] [SECONDS] [WARMUP] [INTERVAL]: tarnvik2
# at a refresh of INTERVAL seconds (default 1) with the drive list shown,
# beside `xclock -update INTERVAL` and x11_floor (a bare Xlib program that
# reads the same figures and draws one line a second, whatever the
# interval), on one private Xvfb, first under no window manager, then
# under openbox. After WARMUP seconds (default 10) each program is measured
# for SECONDS (default 60) from the kernel's own accounts: CPU time
# (schedstat), wakeups (voluntary context switches), bytes written to the
# server (wchar: the X connection is all they write to), resident and
# proportional memory. Then tarnvik2 and xclock each run alone, so that the
# X server's and the window manager's CPU can be put down to one of them.
# Figures are per minute, and each is also given as a ratio to xclock's of
# the same run, since the machine may be busy with other work. The window
# measured is a little longer than SECONDS, so it holds SECONDS or one more
# tick of each program (62 wakeups a minute against 60 is one tick in 30 s,
# and the CPU a minute moves with it); the CPU per wakeup does not.
#
# One run of three programs says little on a shared machine: the same
# program's CPU moves by half between runs. So all of this is done ROUNDS
# times (default 3, from the environment), each round with freshly started
# programs, the order of starting and sampling them, and of the two alone
# runs, swapped from one round to the next; after the rounds come the
# median of each ratio and its spread (lowest to highest round), and the
# median of each alone figure, and the ratio of the two programs' CPU per
# wakeup in the cheapest round of each (a program's least disturbed cost;
# xclock's, which ticks on whole seconds with much else on the machine,
# jumps between about 14 and 37 ms a minute from one round to the next).
# A ratio whose spread straddles 1.0 is not yet told apart from it. Prints figures; never fails a build. WMS="none"
# in the environment leaves openbox out (default: "none openbox").
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
seconds=${2:-60}
warmup=${3:-10}
interval=${4:-1}
rounds=${ROUNDS:-3}
tarnvik2=$build/bin/tarnvik2
settings_tool=$build/bin/settings_tool
floor=$build/bin/x11_floor
for f in "$tarnvik2" "$settings_tool" "$floor"; do
  if [[ ! -x "$f" ]]; then echo "side_by_side: $f is not built"; exit 0; fi
done
if ! command -v Xvfb >/dev/null; then echo "side_by_side: Xvfb is not installed"; exit 0; fi
if ! command -v xclock >/dev/null; then echo "side_by_side: xclock is not installed (x11-apps)"; exit 0; fi
source "$(dirname "$0")/bench_lib.sh"

# Fixed drive figures, so that the refresh lists two drives.
monitor_prefix "$work/tarnvik2" "$settings_tool"

start_xvfb || { echo "side_by_side: Xvfb did not start"; exit 0; }

written() { awk '$1 == "wchar:" { print $2 }' "/proc/$1/io" 2>/dev/null || echo 0; }
rss_kb() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
pss_kb() { awk '$1 == "Pss:" { print $2 }' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0; }
sample() { echo "$(cpu_ns "$1") $(wakeups "$1") $(written "$1")"; }

start() {  # start NAME CMD... ; the pid lands in $started
  local name=$1
  shift
  "$@" >/dev/null 2>"$work/$name.err" &
  started=$!
  pids+=("$started")
}
start_all() {  # start_all WHICH... -> pid_NAME variables
  for which in "$@"; do
    case $which in
      tarnvik2) start tarnvik2 "${tenv[@]}" OS2HOST_DRIVER=x11 "$tarnvik2" "/T:$interval" '/I:C:\' ;;
      xclock) start xclock xclock -update "$interval" ;;
      floor) start floor "$floor" "x11 floor" ;;
    esac
    printf -v "pid_$which" '%s' "$started"
  done
}
stop_all() {
  for which in "$@"; do
    local v="pid_$which"
    kill "${!v}" 2>/dev/null
    wait "${!v}" 2>/dev/null
  done
}

# measure LABEL WHICH...: all of them at once, figures per minute.
measure() {
  local label=$1
  shift
  # Started just after a whole second: a clock ticks on whole seconds, and
  # with the half period below the window's ends fall half a second from
  # its ticks too.
  sleep "$(awk -v n="$(date +%s%N)" 'BEGIN { printf "%.3f", 1 - (n % 1000000000) / 1e9 }')"
  start_all "$@"
  # Half a period past a whole number of seconds: a program's ticks fall
  # a whole number of periods after its start, so the window's ends do not
  # land on the first program's tick and count it in or out by chance.
  sleep "$(awk -v w="$warmup" -v i="$interval" 'BEGIN { print w + i / 2 }')"
  declare -A a b
  local t0 t1 which v
  for which in "$@" xserver wm; do
    v="pid_$which"
    [[ -n "${!v:-}" ]] && a[$which]=$(sample "${!v}")
  done
  t0=$(date +%s%N)
  sleep "$seconds"
  t1=$(date +%s%N)
  for which in "$@" xserver wm; do
    v="pid_$which"
    [[ -n "${!v:-}" ]] && b[$which]=$(sample "${!v}")
  done
  echo "== $label ($(((t1 - t0) / 1000000000)) s after $warmup s)"
  for which in "$@" xserver wm; do
    v="pid_$which"
    [[ -z "${!v:-}" || -z "${b[$which]:-}" ]] && continue
    if ! kill -0 "${!v}" 2>/dev/null; then echo "  $which ended: $(tail -n 2 "$work/$which.err" 2>/dev/null | tr '\n' ' ')"; continue; fi
    read -r c0 w0 x0 <<<"${a[$which]}"
    read -r c1 w1 x1 <<<"${b[$which]}"
    awk -v n="$which" -v c=$((c1 - c0)) -v w=$((w1 - w0)) -v x=$((x1 - x0)) -v ms=$(((t1 - t0) / 1000000)) \
        -v rss="$(rss_kb "${!v}")" -v pss="$(pss_kb "${!v}")" 'BEGIN {
      m = 60000 / ms
      printf "  %-9s cpu %7.1f ms/min  wakeups %6.1f/min  sent %8.1f KB/min  rss %6.1f MiB  pss %6.1f MiB\n",
             n, c / 1e6 * m, w * m, x / 1024 * m, rss / 1024, pss / 1024 }' | tee -a "$work/figures"
  done
  stop_all "$@"
}

ratios() {  # from the last measure's lines in $work/figures; each ratio also lands in $work/rounds
  awk -v out="$work/rounds" '$1 == "tarnvik2" { for (i = 2; i <= NF; ++i) t[$i] = $(i + 1) }
       $1 == "xclock" { for (i = 2; i <= NF; ++i) x[$i] = $(i + 1) }
       $1 == "floor" { for (i = 2; i <= NF; ++i) f[$i] = $(i + 1) }
       END {
         if (x["cpu"] > 0) {
           c = t["cpu"] / x["cpu"]; w = t["wakeups"] / (x["wakeups"] > 0 ? x["wakeups"] : 1)
           p = t["pss"] / (x["pss"] > 0 ? x["pss"] : 1)
           cw = (t["wakeups"] > 0 && x["wakeups"] > 0) ? (t["cpu"] / t["wakeups"]) / (x["cpu"] / x["wakeups"]) : 0
           printf "  tarnvik2 / xclock: cpu %.2f  wakeups %.2f  pss %.2f  cpu per wakeup %.2f\n", c, w, p, cw
           printf "xclock cpu %.4f\nxclock wakeups %.4f\nxclock pss %.4f\nxclock cpu_per_wakeup %.4f\n", c, w, p, cw >>out
           if (t["wakeups"] > 0 && x["wakeups"] > 0)
             printf "own tarnvik2 %.6f\nown xclock %.6f\n", t["cpu"] / t["wakeups"], x["cpu"] / x["wakeups"] >>out
         }
         if (f["cpu"] > 0) {
           c = t["cpu"] / f["cpu"]; w = t["wakeups"] / (f["wakeups"] > 0 ? f["wakeups"] : 1)
           printf "  tarnvik2 / floor:  cpu %.2f  wakeups %.2f\n", c, w
           printf "floor cpu %.4f\nfloor wakeups %.4f\n", c, w >>out
         }
       }' "$work/figures"
  : >"$work/figures"
}

# alone WHICH: the figures of a program alone (its own, the X server's and
# the window manager's CPU) land in $work/rounds.
alone() {
  awk -v w="$1" -v out="$work/rounds" '$1 == w || $1 == "xserver" || $1 == "wm" {
         printf "%s_alone %s_cpu %s\n", w, $1, $3 >>out }' "$work/figures"
  : >"$work/figures"
}

# summary: the median and spread of every figure the rounds gave.
summary() {
  echo "== window manager: $wm; median of $rounds rounds (lowest to highest)"
  # Each program's cheapest round is its cost with the least disturbance
  # from the rest of the machine; their ratio is a second opinion on the
  # median, for a program whose cost jumps between rounds.
  awk '$1 == "own" { if (!($2 in low) || $3 < low[$2]) low[$2] = $3 }
       END { if (low["xclock"] > 0) printf "  tarnvik2 / xclock  cpu per wakeup in the lowest round of each %5.2f  (%.0f against %.0f us)\n",
                                          low["tarnvik2"] / low["xclock"], low["tarnvik2"] * 1000, low["xclock"] * 1000 }' "$work/rounds"
  grep -v '^own ' "$work/rounds" | sort -k1,1 -k2,2 -k3,3g | awk '
    function flush() {
      if (n == 0) return
      m = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
      split(key, part, " ")
      if (part[1] ~ /_alone$/) {
        sub(/_alone$/, "", part[1]); sub(/_cpu$/, "", part[2])
        printf "  %-8s alone: cpu of %-8s %7.1f ms/min  (%.1f to %.1f)\n", part[1], part[2], m, v[1], v[n]
      } else {
        gsub(/_/, " ", part[2])
        printf "  tarnvik2 / %-6s  %-14s %5.2f  (%.2f to %.2f)\n", part[1], part[2], m, v[1], v[n]
      }
      n = 0
    }
    { here = $1 " " $2; if (here != key) { flush(); key = here } v[++n] = $3 }
    END { flush() }'
  : >"$work/rounds"
}

pid_xserver=$xvfb
pid_wm=
for wm in ${WMS:-none openbox}; do
  if [[ $wm == openbox ]]; then
    if ! command -v openbox >/dev/null; then echo "side_by_side: openbox is not installed"; break; fi
    openbox >/dev/null 2>&1 &
    pid_wm=$!
    pids+=("$pid_wm")
    sleep 1
  fi
  for ((round = 1; round <= rounds; round++)); do
    # Odd rounds start and sample tarnvik2 first, even ones last; the alone
    # runs swap their order too, so a drift in the machine's load over the
    # run falls on both sides alike.
    if ((round % 2)); then together=(tarnvik2 xclock floor) lone=(tarnvik2 xclock); else together=(floor xclock tarnvik2) lone=(xclock tarnvik2); fi
    measure "window manager: $wm; all three at once (round $round of $rounds)" "${together[@]}"
    ratios
    # Alone, the server's and the window manager's share is that program's.
    for which in "${lone[@]}"; do
      measure "window manager: $wm; $which alone (round $round of $rounds)" "$which"
      alone "$which"
    done
  done
  summary
done
