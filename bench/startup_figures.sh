#!/usr/bin/env bash
# bench/startup_figures.sh [BUILD_DIR]: whole-process figures of tarnvik2's
# start and end, headless: from exec to the monitor window's first drawing,
# and a whole run that reads the profile, opens the window and writes the
# settings record at exit; the first drawing with and without the extension
# (/N), and with and without the help library TARNVIK2.HLP beside the
# program. Prints figures; never fails a build.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
program=$build/bin/tarnvik2
if [[ ! -x "$program" ]]; then
  echo "startup_figures: no $program (build first)"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prefix" "$work/rt"
chmod 700 "$work/rt"

run() {  # run SCRIPT_TEXT ARGS... -> microseconds of real time of $program
  printf '%s\n' "$1" >"$work/run.script"
  shift
  local t0 t1
  t0=$(date +%s%N)
  env -u DISPLAY OS2HOST_DRIVER=headless OS2HOST_PREFIX="$work/prefix" XDG_RUNTIME_DIR="$work/rt" \
    OS2HOST_SCRIPT="$work/run.script" OS2HOST_TRANSCRIPT="$work/transcript" "$program" "$@" >/dev/null 2>&1
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000))
}

run 'press dialog/1
quit' >/dev/null  # the first run makes the prefix and answers the profile question
runs=${RUNS:-20}
first=0
whole=0
for ((i = 0; i < runs; i++)); do
  first=$((first + $(run 'wait 0')))
  whole=$((whole + $(run 'quit')))
done
echo "start to the first drawn monitor window: $((first / runs / 1000)) ms (mean of $runs)"
echo "start, profile read, window, record written at exit: $((whole / runs / 1000)) ms (mean of $runs)"

# The extension's binding (loading BRENLOCK and the engine, their start and
# the country information) is what /N leaves out; the runs alternate so
# that a busy machine weighs on both alike.
with=0
without=0
for ((i = 0; i < runs; i++)); do
  with=$((with + $(run 'wait 0')))
  without=$((without + $(run 'wait 0' /N)))
done
echo "start to the first drawn monitor window with the extension: $((with / runs)) us, with /N: $((without / runs)) us, the binding's share: $(((with - without) / runs)) us (mean of $runs)"

# The same program from a directory of its own, once without the help
# library and once with it, so that only the library differs (the
# libraries are found through links beside the copy).
for lib in "$build"/bin/*.so; do ln -s "$lib" "$work/$(basename "$lib")"; done
cp "$program" "$work/tarnvik2"
program=$work/tarnvik2
for kind in without with; do
  [[ $kind == with ]] && cp "$build/bin/TARNVIK2.HLP" "$work/"
  first=0
  for ((i = 0; i < runs; i++)); do first=$((first + $(run 'wait 0'))); done
  echo "start to the first drawn monitor window $kind TARNVIK2.HLP: $((first / runs / 1000)) ms (mean of $runs)"
done
