#!/usr/bin/env bash
# The figures of one monitor refresh with 0, 5 and 20 listed drives:
#   - its time against the sum of the host calls it makes (the ratio is the
#     program's own share: formatting, layout, the drive table);
#   - its system calls, counted with strace;
#   - its instructions, counted with valgrind's callgrind (when installed),
#     in all, without the painting the refresh causes, and the painting of
#     the title bar and of the log window's extremes line. The bytes a
#     refresh sends to an X server: side_by_side.sh.
# System calls are the difference between N refreshes and none, divided by
# N, so start-up does not count; instructions are counted inside the
# refreshes only. Prints figures; never fails a build.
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
                            t["BM_Refresh", d] / t["BM_HostCallsOfARefresh", d]
                 if (t["BM_Refresh", 0] > 0)
                   printf "  growth: a refresh with 20 drives takes %.2f times one with none\n",
                          t["BM_Refresh", 20] / t["BM_Refresh", 0] }'

# strace -c table -> "name count" lines
counts() {  # counts REFRESHES DRIVES [ARGS...]
  local out
  out=$(mktemp)
  strace -f -c -o "$out" "$bin" "--refreshes=$1" "--drives=$2" "${@:3}" >/dev/null 2>&1 || true
  awk '$1 ~ /^[0-9.]+$/ && NF >= 5 { print $NF, $4 }' "$out"
  rm -f "$out"
}
if command -v strace >/dev/null; then
  for d in 0 5 20 missing; do
    args=()
    [[ $d == missing ]] && d=0 args=(--no-swap-file)
    base=$(counts 0 "$d" "${args[@]}")
    many=$(counts "$n" "$d" "${args[@]}")
    echo "== system calls per refresh, $d drives listed${args:+, no swap file where it is looked for} (over $n refreshes)"
    join -a 2 -e 0 -o 0,1.2,2.2 <(sort <<<"$base") <(sort <<<"$many") |
      awk -v n="$n" '$1 != "total" { c = ($3 - $2) / n; if (c > 0.02) { printf "  %-16s %6.2f\n", $1, c; t += c } }
                     END { printf "  %-16s %6.2f\n", "total", t }'
  done
else
  echo "refresh_figures: strace is not installed"
fi

# Instructions, counted by callgrind from the entry of CountedRefresh (every
# refresh after the first), and the part of them spent painting: every
# WM_PAINT the refresh causes, outermost first, passes through the host's
# DispatchOutermostPaint, whose inclusive count callgrind_annotate gives.
# The refresh's own logic is what is left once the drawing is taken away
# too: painting, and the measure of a changed text's glyphs that finds the
# pixels to paint again (ChangedTextRect).
# With PROFILE set, the functions where the rest goes (inclusive, outside
# painting counted in too) are listed for 5 drives.
instructions() {  # instructions DRIVES -> "total painting"
  local out
  out=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='*CountedRefresh*' \
    "$bin" "--refreshes=$n" "--drives=$1" >/dev/null 2>&1 || true
  local total paint
  total=$(awk '/^(summary|totals):/ { print $2; exit }' "$out")
  paint=$(callgrind_annotate --inclusive=yes --threshold=100 --auto=no "$out" 2>/dev/null |
          awk '/DispatchOutermostPaint/ { gsub(/,/, "", $1); print $1; exit }')
  # By window: the title bar's and the extremes line's procedures, the text
  # set and the painting it causes.
  local by_window
  by_window=$(callgrind_annotate --inclusive=yes --threshold=100 --auto=no "$out" 2>/dev/null | awk '
    /^ *[0-9,]+ / { c = $1; gsub(/,/, "", c)
      if (!t && /os2host::TitleBarWndProc\(/) t = c
      if (!e && /ExtremaBarProc\(/) e = c
      if (!g && /os2host::ChangedTextRect\(/) g = c
    }
    END { printf "%d %d %d", t, e, g }')
  echo "${total:-} ${paint:-0} ${by_window:-0 0 0}"
  if [[ -n "${PROFILE:-}" && "$1" == 5 ]]; then
    callgrind_annotate --inclusive=yes --threshold=99 --auto=no "$out" 2>/dev/null |
      awk -v n="$n" '/^ *[0-9,]+ / && !/PROGRAM TOTALS/ { c = $1; gsub(/,/, "", c); $1 = ""; if ($0 ~ /\(/) sub(/^ *\([^)]*\) */, "");
                     sub(/ \[.*$/, ""); if (c / n >= 500) printf "    %8.0f %s\n", c / n, substr($0, 1, 110) }' >"$profile"
  fi
  rm -f "$out"
}
if command -v valgrind >/dev/null; then
  profile=$(mktemp)
  echo "== instructions per refresh (callgrind, over $n refreshes)"
  for d in 0 5 20; do
    read -r total paint title extremes damage <<<"$(instructions "$d")"
    if [[ -n "$total" ]]; then
      awk -v t="$total" -v p="$paint" -v n="$n" -v d="$d" -v ti="$title" -v ex="$extremes" -v g="${damage:-0}" 'BEGIN {
        printf "  %2d drives: %9.0f in all, %9.0f painting, %9.0f without painting, %9.0f the refresh logic (no drawing)\n",
               d, t / n, p / n, (t - p) / n, (t - p - g) / n
        printf "             by window: title bar %.0f, extremes line %.0f\n", ti / n, ex / n }'
    else
      echo "  $d drives: callgrind gave no figure (a sanitizer build cannot run under valgrind)"
    fi
  done
  if [[ -s "$profile" ]]; then
    echo "== where one refresh with 5 drives goes (inclusive instructions, painting included)"
    cat "$profile"
  fi
  rm -f "$profile"
else
  echo "refresh_figures: valgrind is not installed"
fi
