#!/usr/bin/env bash
# bench/growth_figures.sh [BUILD_DIR] [SECONDS]: what the drive list adds to
# a refresh. Three copies of tarnvik2 run headless side by side on the real
# clock at a 1-second refresh with the drive list on, in prefixes of their
# own: one whose list is empty (every drive excluded), and two that list 20
# drives, each a directory of its own, every one of them asked at every
# refresh. Of those two, one shows the real free space of its directories
# (all on one file system here, so the whole list repaints whenever that
# changes), the other fixed figures (free= in the map; the list never
# repaints), which tells the queries from the painting. After their start-up
# all idle SECONDS (default 30); the kernel's own accounts of all their
# threads give the CPU time (schedstat) and the wakeups (voluntary context
# switches) per refresh, and the ratios to the empty list. With a third
# argument `instructions` the copies run under callgrind instead and the
# instructions of their refreshes are counted (exact where CPU times on a
# shared machine are not; the real figures still change with what the
# machine writes meanwhile). Prints figures; never fails a build.
#   bench/growth_figures.sh [BUILD_DIR] [SECONDS] [instructions]
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
seconds=${2:-30}
mode=${3:-cpu}
tarnvik2=$build/bin/tarnvik2
settings_tool=$build/bin/settings_tool
if [[ ! -x "$tarnvik2" || ! -x "$settings_tool" ]]; then
  echo "growth_figures: tarnvik2 or settings_tool is not built in $build"
  exit 0
fi
source "$(dirname "$0")/bench_lib.sh"

host() {  # host NAME CMD...
  prefix_env "$work/$1" -u DISPLAY
  shift
  "${tenv[@]}" "$@"
}

# prepare NAME EXCLUDED [KEYS]: C: to V: mapped, D: to V: but S: to
# directories of their own, S: the swap drive, every drive but S: with KEYS;
# EXCLUDED the drive-letter bits (A: is bit 0) left out.
prepare() {
  local name=$1 excluded=$2 keys=${3:-} w=$work/$1 map l
  mkdir -p "$w/prefix/drive_c/OS2" "$w/home" "$w/rt"
  chmod 700 "$w/rt"
  map="C: local drive_c $keys"$'\n'"S: swap used=20M total=120M"$'\n'
  for l in D E F G H I J K L M N O P Q R T U V; do
    mkdir -p "$w/$l"
    map+="$l: local $w/$l $keys"$'\n'
  done
  printf '%s' "$map" >"$w/prefix/drives"
  printf 'SWAPPATH=S:\\ 2048 4096\r\n' >"$w/prefix/drive_c/CONFIG.SYS"
  host "$name" "$settings_tool" write 'C:\TARNVIK2.INI' ShowDrives=1 LoggingOn=0 \
    "ExcludedDrives=$excluded" >/dev/null || echo "growth_figures: cannot write the profile of $name"
}


prepare none 0x3FFFFFC  # C: to Z:
prepare twenty 0        # C: to V:
prepare fixed 0 "free=2G total=4G"
names=(none twenty fixed)
declare -A pid c0 w0
declare -A label=([none]="no drive listed" [twenty]="20 drives, real figures" [fixed]="20 drives, fixed figures")
runner=()
if [[ $mode == instructions ]]; then
  if ! command -v valgrind >/dev/null || ! command -v callgrind_control >/dev/null; then
    echo "growth_figures: valgrind is not installed"
    exit 0
  fi
fi
for name in "${names[@]}"; do
  [[ $mode == instructions ]] &&
    runner=(valgrind --tool=callgrind --instr-atstart=no "--callgrind-out-file=$work/$name/callgrind")
  (prefix_env "$work/$name" -u DISPLAY
   exec "${tenv[@]}" OS2HOST_DRIVER=headless OS2HOST_TRANSCRIPT="$work/$name/transcript" \
     "${runner[@]}" "$tarnvik2" '/I:C:\' '/T:1' >/dev/null 2>"$work/$name/stderr") &
  pid[$name]=$!
  pids+=("${pid[$name]}")
done
if [[ $mode == instructions ]]; then
  # Counted from after the start-up, which valgrind makes slow.
  sleep 10
  for name in "${names[@]}"; do callgrind_control -i on "${pid[$name]}" >/dev/null 2>&1; done
  sleep "$seconds"
  for name in "${names[@]}"; do callgrind_control -d "${pid[$name]}" >/dev/null 2>&1; done
  sleep 1
  echo "growth_figures: instructions per refresh, headless at a 1-second refresh with the drive list on, over $seconds s ($(basename "$build") build)"
  declare -A count
  for name in "${names[@]}"; do
    count[$name]=$(cat "$work/$name"/callgrind* 2>/dev/null | awk -v s="$seconds" '/^summary:/ { t += $2 } END { printf "%.0f", t / s }')
    awk -v n="${label[$name]}" -v c="${count[$name]}" -v a="${count[none]}" 'BEGIN {
      printf "  %-25s %9.0f instructions per refresh (%.2f times no drive)\n", n, c, (a > 0 ? c / a : 0) }'
  done
  exit 0
fi
sleep 3
for name in "${names[@]}"; do
  if ! kill -0 "${pid[$name]}" 2>/dev/null; then
    echo "growth_figures: $name ended at start-up: $(tail -n 2 "$work/$name/stderr" | tr '\n' ' ')"
    exit 0
  fi
  c0[$name]=$(cpu_ns "${pid[$name]}") w0[$name]=$(wakeups "${pid[$name]}")
done
t0=$(date +%s%N)
sleep "$seconds"
t1=$(date +%s%N)
echo "growth_figures: headless at a 1-second refresh with the drive list on, $seconds s ($(basename "$build") build)"
declare -A per
for name in "${names[@]}"; do
  c=$(($(cpu_ns "${pid[$name]}") - c0[$name])) w=$(($(wakeups "${pid[$name]}") - w0[$name]))
  per[$name]=$(awk -v c="$c" -v t=$(((t1 - t0) / 1000000)) 'BEGIN { printf "%.1f", c / 1e3 / (t / 1e3) }')
  awk -v n="${label[$name]}" -v c="$c" -v w="$w" -v t=$(((t1 - t0) / 1000000)) -v a="${per[none]}" 'BEGIN {
    u = c / 1e3 / (t / 1e3)
    printf "  %-25s cpu %7.1f us per refresh (%.2f times no drive)  wakeups %.2f per refresh\n", n, u, (a > 0 ? u / a : 0), w / (t / 1e3) }'
done
