#!/usr/bin/env bash
# The figures of one monitor refresh with 0, 5 and 20 listed drives:
#   - its time against the sum of the host calls it makes (the ratio is the
#     program's own share: formatting, layout, the drive table);
#   - its system calls, counted with strace;
#   - its instructions, counted with valgrind's callgrind (when installed).
# Counts are the difference between N refreshes and none, divided by N, so
# start-up does not count. Prints figures; never fails a build.
#   bench/refresh_figures.sh [path/to/refresh_bench] [N]
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$top/build/release/bin/refresh_bench}
n=${2:-100}
if [[ ! -x "$bin" ]]; then echo "refresh_figures: $bin is not built"; exit 0; fi

echo "== time of one refresh against its host calls"
"$bin" --benchmark_format=csv --benchmark_min_time=0.5 2>/dev/null |
  awk -F, '/^"BM_/ { gsub(/"/, "", $1); split($1, p, "/"); t[p[1], p[2]] = $4; unit = $5 }
           END { for (d = 0; d <= 20; d += (d == 0 ? 5 : 15))
                   if (t["BM_HostCallsOfARefresh", d] > 0)
                     printf "  %2d drives: refresh %8.1f %s, host calls %8.1f %s, ratio %.2f\n", d,
                            t["BM_Refresh", d], unit, t["BM_HostCallsOfARefresh", d], unit,
                            t["BM_Refresh", d] / t["BM_HostCallsOfARefresh", d] }'

# strace -c table -> "name count" lines
counts() {
  local out
  out=$(mktemp)
  strace -f -c -o "$out" "$bin" "--refreshes=$1" "--drives=$2" >/dev/null 2>&1 || true
  awk '$1 ~ /^[0-9.]+$/ && NF >= 5 { print $NF, $4 }' "$out"
  rm -f "$out"
}
if command -v strace >/dev/null; then
  for d in 0 5 20; do
    base=$(counts 0 "$d")
    many=$(counts "$n" "$d")
    echo "== system calls per refresh, $d drives listed (over $n refreshes)"
    join -a 2 -e 0 -o 0,1.2,2.2 <(sort <<<"$base") <(sort <<<"$many") |
      awk -v n="$n" '$1 != "total" { c = ($3 - $2) / n; if (c > 0.02) { printf "  %-16s %6.2f\n", $1, c; t += c } }
                     END { printf "  %-16s %6.2f\n", "total", t }'
  done
else
  echo "refresh_figures: strace is not installed"
fi

# callgrind's total of instructions executed.
instructions() {
  local out
  out=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file="$out" "$bin" "--refreshes=$1" "--drives=$2" >/dev/null 2>&1 || true
  awk '/^(summary|totals):/ { print $2; exit }' "$out"
  rm -f "$out"
}
if command -v valgrind >/dev/null; then
  echo "== instructions per refresh (callgrind, over $n refreshes)"
  for d in 0 5 20; do
    a=$(instructions 0 "$d")
    b=$(instructions "$n" "$d")
    if [[ -n "$a" && -n "$b" ]]; then
      awk -v a="$a" -v b="$b" -v n="$n" -v d="$d" 'BEGIN { printf "  %2d drives: %12.0f\n", d, (b - a) / n }'
    else
      echo "  $d drives: callgrind gave no figure (a sanitizer build cannot run under valgrind)"
    fi
  done
else
  echo "refresh_figures: valgrind is not installed"
fi
