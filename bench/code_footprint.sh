#!/usr/bin/env bash
# bench/code_footprint.sh [BUILD_DIR] [SECONDS] [WARMUP]: how much code an
# idle refresh runs through, for tarnvik2 at /T:1 with the drive list shown
# (fixed drive figures, as side_by_side.sh) and for `xclock -update 1`,
# each alone on a private Xvfb under callgrind. After WARMUP seconds
# (default 15: start-up under callgrind is slow) the instructions of
# SECONDS ticks (default 20) are counted, and for each object the distinct
# 64-byte lines and 4 KB pages of code they ran through. A program that
# sleeps a second between ticks finds its code and data gone from the
# caches when it wakes: its CPU per wakeup follows the lines it touches
# more than the instructions it runs (xclock runs about twice our
# instructions a tick on half the lines, and costs less a wakeup). Counts
# from callgrind, not times, so a busy machine does not move them; a tick
# in which the minute changes runs through more. Prints figures; never
# fails a build.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
seconds=${2:-20}
warmup=${3:-15}
tarnvik2=$build/bin/tarnvik2
settings_tool=$build/bin/settings_tool
source "$(dirname "$0")/bench_lib.sh"
need_built code_footprint "$tarnvik2" "$settings_tool"
need_commands code_footprint Xvfb xclock valgrind callgrind_control
monitor_prefix "$work/tarnvik2" "$settings_tool"
start_xvfb || { echo "code_footprint: Xvfb did not start"; exit 0; }

# footprint NAME [VAR=VALUE...] CMD...: the program under callgrind with
# nothing counted until the warm-up is over, then SECONDS of ticks dumped
# and summed up.
footprint() {
  local name=$1
  shift
  local out="$work/$name.callgrind" vars=()
  while [[ $1 == *=* ]]; do vars+=("$1"); shift; done
  env "${vars[@]}" valgrind --tool=callgrind --instr-atstart=no --dump-instr=yes --callgrind-out-file="$out" "$@" \
    >/dev/null 2>"$work/$name.err" &
  local pid=$!
  pids+=("$pid")
  sleep "$warmup"
  callgrind_control -i on "$pid" >/dev/null 2>&1
  sleep "$seconds"
  callgrind_control -d "$pid" >/dev/null 2>&1
  sleep 1
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if [[ ! -s "$out.1" ]]; then echo "  $name: no profile ($(tail -n 1 "$work/$name.err"))"; return; fi
  # Positions are the instruction addresses (--dump-instr), written as
  # 0x..., or +n, -n and * relative to the line before; names come once
  # with their number, later only the number.
  awk -v name="$name" -v ticks="$seconds" '
    function addr(tok) {
      if (tok == "*") return last
      if (tok ~ /^0x/) return strtonum_(substr(tok, 3))
      if (tok ~ /^[+-]/) return last + tok
      return tok + 0
    }
    function strtonum_(h,   i, n, c) {
      n = 0
      for (i = 1; i <= length(h); ++i) { c = index("0123456789abcdef", tolower(substr(h, i, 1))) - 1; n = n * 16 + c }
      return n
    }
    /^summary:/ { total = $2 }
    /^c?ob=/ {
      id = $0; sub(/^c?ob=/, "", id); sub(/ .*/, "", id)
      if (index($0, " ")) { n = $0; sub(/^[^ ]* /, "", n); sub(/.*\//, "", n); obname[id] = n }
      if ($0 ~ /^ob=/) ob = obname[id]
      next
    }
    /^[0-9+*-]/ {
      a = addr($1); last = a
      l = int(a / 64); p = int(a / 4096)
      if (!((ob, l) in seen_line)) { seen_line[ob, l] = 1; lines[ob]++; all_lines++ }
      if (!((ob, p) in seen_page)) { seen_page[ob, p] = 1; pages[ob]++; all_pages++ }
    }
    END {
      printf "  %-9s %8.0f instructions a tick  %5d code lines  %4d pages\n", name, total / ticks, all_lines, all_pages
      for (o in lines) printf "    %-24s %5d lines  %4d pages\n", o, lines[o], pages[o] | "sort -k2,2nr"
      close("sort -k2,2nr")
    }' "$out.1"
}

echo "== code run through in $seconds ticks after $warmup s (distinct 64-byte lines, 4 KB pages)"
# tenv is `env` and its options; the variables go to footprint.
vars=()
for word in "${tenv[@]:1}"; do [[ $word == *=* ]] && vars+=("$word"); done
footprint tarnvik2 "${vars[@]}" OS2HOST_DRIVER=x11 "$tarnvik2" /T:1 '/I:C:\'
footprint xclock xclock -update 1
