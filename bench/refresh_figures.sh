#!/usr/bin/env bash
# The figures of one monitor refresh with 0, 5 and 20 listed drives:
#   - its time against the sum of the host calls it makes (the ratio is the
#     program's own share: formatting, layout, the drive table), and its
#     time when the caches hold other data, as after a second asleep;
#   - its system calls, counted with strace;
#   - its instructions, counted with valgrind's callgrind (when installed),
#     in all, in painting and without it, and by window: the title bar, the
#     drive list, the log window's extremes line and the other windows,
#     each with the setting of its text and its painting;
#   - the bytes it sends to an X server, on a private Xvfb (when installed).
# Instructions and bytes are given for the displays of refresh_bench: the
# stored defaults (the title alternates between swap size and free space,
# the extremes line's times follow the clock), a clock-only refresh (the
# swap size alone in the title with the seconds, the extremes unchanged),
# the same with a figure of the drive list changing, and the same with the
# free space of every listed drive changing (drives that are folders of one
# file system being written to). For that last one the instructions are
# also given by part: invalidation (finding the changed places), text
# drawing, fills, presenting and the headless transcript, counted in a run
# that keeps its transcript in a file as a headless copy of the program does.
# System calls are the difference between N refreshes and none, divided by
# N, so start-up does not count; instructions and bytes are counted inside
# the refreshes only. Prints figures; never fails a build.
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

# After a second asleep a refresh finds its code and data out of the
# caches: each refresh here follows a write of 64 MiB of other data.
echo "== time of one refresh of the default display with cold caches (over $n refreshes)"
for d in 0 5 20; do
  printf "  %2d drives: %s\n" "$d" "$("$bin" "--refreshes=$n" "--drives=$d" --cold 2>/dev/null |
                                   sed -n 's/^refresh with cold caches: //p')"
done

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
# refresh after the first). Painting in all is the inclusive count of
# DispatchOutermostPaint, which every outermost WM_PAINT passes through.
# Every window procedure is reached through WinSendMsg, which callgrind
# keeps apart by its callers: under the outermost paint dispatch it is a
# window's WM_PAINT (with the paints of other windows that it causes),
# under WinSetWindowText the setting of its text. The text is counted in a
# second run that leaves painting out, since a control that paints at once
# paints inside the setting of its text; that run also counts the paints of
# the start (a toggle counts from the entry of its function wherever it is
# called), so what a run of no refreshes counts there is taken off.
# The refresh's own logic is what is left once the drawing is taken away
# too: painting, and the measure of a changed text's glyphs that finds the
# pixels to paint again (ChangedTextRegion).
# With PROFILE set, the functions where the rest goes (inclusive, painting
# counted in too) are listed for 5 drives.
arcs() {  # arcs CALLGRIND_OUT CALLER_PATTERN -> "title list extremes other"
  callgrind_annotate --inclusive=yes --tree=calling --threshold=100 --auto=no "$1" 2>/dev/null | awk -v caller="$2" '
    /^ *[0-9,]+ .*\*  / { on = $0 ~ ("WinSendMsg('"'"'[0-9]+)?'"'"'" caller); next }
    /^ *[0-9,]+ .*>  / && on {
      c = $1; gsub(/,/, "", c)
      if (/MonitorTitleBarProc|TitleBarWndProc/ || (caller ~ /SetWindowText/ && /MonitorWindowProc/)) t += c
      else if (/MonitorWindowProc/) l += c
      else if (/ExtremaBarProc/) e += c
      else if (!/os2host::Win\(|os2host::WM\(/) o += c
    }
    END { printf "%d %d %d %d", t, l, e, o }'
}
text_run() {  # text_run OUT REFRESHES DRIVES DISPLAY
  valgrind --tool=callgrind --callgrind-out-file="$1" --toggle-collect='*CountedRefresh*' \
    --toggle-collect='*DispatchOutermostPaint*' --separate-callers1=WinSendMsg \
    "$bin" "--refreshes=$2" "--drives=$3" "--display=$4" >/dev/null 2>&1 || true
}
instructions() {  # instructions DRIVES DISPLAY -> "total painting title list extremes other"
  local out text start
  out=$(mktemp)
  text=$(mktemp)
  start=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='*CountedRefresh*' \
    --separate-callers2=WinSendMsg "$bin" "--refreshes=$n" "--drives=$1" "--display=$2" >/dev/null 2>&1 || true
  text_run "$text" "$n" "$1" "$2"
  text_run "$start" 0 "$1" "$2"
  local total paint
  total=$(awk '/^(summary|totals):/ { print $2; exit }' "$out")
  paint=$(callgrind_annotate --inclusive=yes --threshold=100 --auto=no "$out" 2>/dev/null |
          awk '/DispatchOutermostPaint/ { gsub(/,/, "", $1); print $1; exit }')
  local pt pl pe po tt tl te to st sl se so
  read -r pt pl pe po <<<"$(arcs "$out" "os2host::DispatchPaint.*'os2host::DispatchOutermostPaint")"
  read -r tt tl te to <<<"$(arcs "$text" "WinSetWindowText")"
  read -r st sl se so <<<"$(arcs "$start" "WinSetWindowText")"
  local damage
  damage=$(callgrind_annotate --inclusive=yes --threshold=100 --auto=no "$out" 2>/dev/null |
           awk '/os2host::ChangedTextRegion\(/ { gsub(/,/, "", $1); print $1; exit }')
  echo "${total:-} ${paint:-0} $((pt + tt - st)) $((pl + tl - sl)) $((pe + te - se)) $((po + to - so)) ${damage:-0}"
  if [[ -n "${PROFILE:-}" && "$1" == 5 ]]; then
    echo "== where one refresh with 5 drives goes, $2 display (inclusive instructions, painting included)" >>"$profile"
    callgrind_annotate --inclusive=yes --threshold=99 --auto=no "$out" 2>/dev/null |
      awk -v n="$n" '/^ *[0-9,]+ / && !/PROGRAM TOTALS/ { c = $1; gsub(/,/, "", c); $1 = ""; if ($0 ~ /\(/) sub(/^ *\([^)]*\) */, "");
                     sub(/ \[.*$/, ""); if (c / n >= 500) printf "    %8.0f %s\n", c / n, substr($0, 1, 110) }' >>"$profile"
  fi
  rm -f "$out" "$text" "$start"
}
if command -v valgrind >/dev/null; then
  profile=$(mktemp)
  for display in default clock drive drives; do
    echo "== instructions per refresh, $display display (callgrind, over $n refreshes)"
    for d in 0 5 20; do
      read -r total paint title list extremes other damage <<<"$(instructions "$d" "$display")"
      if [[ -n "$total" ]]; then
        awk -v t="$total" -v p="$paint" -v n="$n" -v d="$d" -v ti="$title" -v li="$list" -v ex="$extremes" -v o="$other" -v g="${damage:-0}" 'BEGIN {
          printf "  %2d drives: %9.0f in all, %9.0f painting, %9.0f without painting, %9.0f the refresh logic (no drawing)\n",
                 d, t / n, p / n, (t - p) / n, (t - p - g) / n
          printf "             by window (text set and painting): title bar %.0f, drive list %.0f, extremes line %.0f, other windows %.0f\n",
                 ti / n, li / n, ex / n, o / n }'
      else
        echo "  $d drives: callgrind gave no figure (a sanitizer build cannot run under valgrind)"
      fi
    done
  done
  echo "== instructions per refresh by part, drives display, transcript in a file (callgrind, over $n refreshes)"
  for d in 0 5 20; do
    out=$(mktemp)
    kept=$(mktemp)
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='*CountedRefresh*' \
      "$bin" "--refreshes=$n" "--drives=$d" --display=drives "--transcript=$kept" >/dev/null 2>&1 || true
    total=$(awk '/^(summary|totals):/ { print $2; exit }' "$out")
    # Inclusive counts; the invalidation is the finding of changed places
    # (drive rows, and the changed characters of a text), not the
    # synchronous paints that a control's invalidation starts. A function's
    # own line is the one that names its object in brackets.
    callgrind_annotate --inclusive=yes --threshold=100 --auto=no "$out" 2>/dev/null | awk -v n="$n" -v d="$d" -v t="${total:-0}" '
      !/^ *[0-9,]+ .*\[/ { next }
      { c = $1; gsub(/,/, "", c) }
      /tarnvik::InvalidateChangedDriveRows\(|os2host::ChangedTextRegion\(/ { inv += c }
      / GpiCharStringAt |:GpiCharStringAt |:WinDrawText / { text += c }
      /:WinFillRect |:WinDrawBorder / { fill += c }
      /os2host::FlushPresent\(/ { present += c }
      /os2host::HeadlessDriver::Line\(/ { line += c }
      END { if (t > 0) printf "  %2d drives: %9.0f in all; invalidation %.0f, text drawing %.0f, fills %.0f, present %.0f, headless transcript %.0f\n",
                                d, t / n, inv / n, text / n, fill / n, present / n, line / n
            else printf "  %2d drives: callgrind gave no figure\n", d }'
    rm -f "$out" "$kept"
  done
  if [[ -s "$profile" ]]; then
    cat "$profile"
  fi
  rm -f "$profile"
else
  echo "refresh_figures: valgrind is not installed"
fi

# Bytes sent to an X server: the same refreshes on the X11 driver, on a
# private Xvfb with no window manager; refresh_bench counts what it wrote.
if command -v Xvfb >/dev/null; then
  work=$(mktemp -d)
  bash -c 'exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$1" >/dev/null 2>&1' _ "$work/display" &
  xvfb=$!
  for ((i = 0; i < 100; i++)); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
  done
  if [[ -s "$work/display" ]]; then
    for display in default clock drive drives; do
      echo "== bytes sent to the X server per refresh, $display display (over $n refreshes)"
      for d in 0 5 20; do
        b=$(DISPLAY=":$(head -n1 "$work/display")" "$bin" "--refreshes=$n" "--drives=$d" "--display=$display" --x11 2>/dev/null |
            awk -F': ' '/^bytes to the X server per refresh/ { print $2 }')
        printf "  %2d drives: %s\n" "$d" "${b:-no figure}"
      done
    done
  else
    echo "refresh_figures: Xvfb did not start"
  fi
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$work"
else
  echo "refresh_figures: Xvfb is not installed"
fi
