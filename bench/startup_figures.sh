#!/usr/bin/env bash
# bench/startup_figures.sh [BUILD_DIR]: whole-process figures of tarnvik2's
# start and end.
#
# Headless: from exec to the monitor window's first drawing with the font
# measures kept from an earlier start (warm) and with none (cold: an empty
# XDG_CACHE_HOME, as on a fresh machine, a fresh clone or a new user), and
# a whole run that reads the profile, opens the window and writes the
# settings record at exit; the first drawing with and without the extension
# (/N), and with and without the help library TARNVIK2.HLP beside the
# program.
#
# On X (when Xvfb and xclock are installed): exec to first drawn window of
# tarnvik2, cold and warm, beside xclock on one private Xvfb with no window
# manager, in alternating rounds so that a busy machine weighs on all alike;
# bench/first_drawn (built beside tarnvik2) starts each and watches the
# server: the first top-level window mapped, then its pixels read back until
# they hold more than one colour (the server only ever clears a window to
# one), the same test for both programs. Medians, means and the ratios of
# the medians to xclock's. BASELINE=DIR (a directory holding another build's
# tarnvik2 and its libraries) adds that build to the same rounds.
#
# Then, with valgrind, the instructions from exec to the first present by
# phase, cold and warm (and BASELINE's): callgrind dumps its counts when the
# X11 driver first presents a window's pixels to the server, and each
# phase is the inclusive count of its function(s) in that dump.
#
# Prints figures; never fails a build.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
program=$build/bin/tarnvik2
if [[ ! -x "$program" ]]; then
  echo "startup_figures: no $program (build first)"
  exit 0
fi
source "$(dirname "$0")/bench_lib.sh"
mkdir -p "$work/prefix" "$work/rt"
chmod 700 "$work/rt"

run() {  # run SCRIPT_TEXT ARGS... -> microseconds of real time of $program
  printf '%s\n' "$1" >"$work/run.script"
  shift
  local t0 t1
  t0=$(date +%s%N)
  env -u DISPLAY OS2HOST_DRIVER=headless OS2HOST_PREFIX="$work/prefix" XDG_RUNTIME_DIR="$work/rt" \
    XDG_CACHE_HOME="$work/cache" \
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
cold=0
for ((i = 0; i < runs; i++)); do
  rm -rf "$work/cache"
  cold=$((cold + $(run 'wait 0')))
done
echo "start to the first drawn monitor window with no font measures kept (cold): $((cold / runs / 1000)) ms (mean of $runs)"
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

# ---------------------------------------------------------------- on X
watcher=$build/bin/first_drawn
settings_tool=$build/bin/settings_tool
if ! command -v Xvfb >/dev/null || ! command -v xclock >/dev/null; then
  echo "startup_figures: Xvfb or xclock (x11-apps) is not installed; no figures on X"
  exit 0
fi
if [[ ! -x "$watcher" || ! -x "$settings_tool" ]]; then
  echo "startup_figures: $watcher or $settings_tool is not built; no figures on X"
  exit 0
fi
start_xvfb -br || { echo "startup_figures: Xvfb did not start"; exit 0; }

# A prefix with fixed drive figures and a profile with the drive list on,
# so that no question is asked before the monitor shows.
x=$work/x
mkdir -p "$x/prefix/drive_c/OS2" "$x/home" "$x/rt" "$x/d"
chmod 700 "$x/rt"
printf '%s\n' "C: local drive_c free=100M total=1G" "D: local $x/d free=2G total=4G" \
  "S: swap used=20M total=120M" >"$x/prefix/drives"
printf 'SWAPPATH=S:\\ 2048 4096\r\n' >"$x/prefix/drive_c/CONFIG.SYS"
xenv=(env -u DPATH -u HELP HOME="$x/home" XDG_DATA_HOME="$x/home/.local/share" XDG_RUNTIME_DIR="$x/rt"
      OS2HOST_PREFIX="$x/prefix")
"${xenv[@]}" XDG_CACHE_HOME="$x/cache" OS2HOST_DRIVER=headless "$settings_tool" write 'C:\TARNVIK2.INI' \
  ShowDrives=1 >/dev/null || echo "startup_figures: cannot write the profile"

drawn() {  # drawn CACHE_DIR PROGRAM ARGS... -> microseconds from exec to first drawn window, or nothing
  local cache=$1
  shift
  "${xenv[@]}" XDG_CACHE_HOME="$cache" "$watcher" "$@" 2>/dev/null | awk '{ print $4 }'
}
declare -A took
kinds=(xclock cold warm)
[[ -n "${BASELINE:-}" && -x "${BASELINE:-}/tarnvik2" ]] && kinds+=(baseline-cold baseline-warm)
# XRUNS rounds (default RUNS); the warm run follows its round's cold one,
# which left the measures behind.
xruns=${XRUNS:-$runs}
for ((i = 0; i < xruns; i++)); do
  took[xclock]+=" $(drawn "$x/cache" xclock -update 1)"
  rm -rf "$x/cache"
  took[cold]+=" $(drawn "$x/cache" "$build/bin/tarnvik2" '/I:C:\')"
  took[warm]+=" $(drawn "$x/cache" "$build/bin/tarnvik2" '/I:C:\')"
  if [[ ${#kinds[@]} -gt 3 ]]; then
    rm -rf "$x/cache"
    took[baseline-cold]+=" $(drawn "$x/cache" "$BASELINE/tarnvik2" '/I:C:\')"
    took[baseline-warm]+=" $(drawn "$x/cache" "$BASELINE/tarnvik2" '/I:C:\')"
  fi
done
median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2); else print 0 }'; }
mean() { tr ' ' '\n' | grep . | awk '{ s += $1 } END { print NR ? s / NR : 0 }'; }
echo "== exec to first drawn window on Xvfb, no window manager ($xruns alternating rounds)"
clock_median=$(median <<<"${took[xclock]}")
for k in "${kinds[@]}"; do
  m=$(median <<<"${took[$k]}")
  awk -v k="$k" -v m="$m" -v a="$(mean <<<"${took[$k]}")" -v n="$(wc -w <<<"${took[$k]}")" -v c="$clock_median" 'BEGIN {
    label = k == "xclock" ? "xclock -update 1" : k == "cold" ? "tarnvik2, cold" : k == "warm" ? "tarnvik2, warm" : "baseline tarnvik2, " substr(k, 10)
    if (n == 0) { printf "  %-24s drew no window\n", label; exit }
    printf "  %-24s median %7.1f ms  mean %7.1f ms  (%d runs)", label, m / 1000, a / 1000, n
    if (k != "xclock" && c > 0) printf "  %.2fx xclock", m / c
    printf "\n" }'
done

# ---------------------------------------------------------------- by phase
if ! command -v valgrind >/dev/null || ! command -v callgrind_annotate >/dev/null; then
  echo "startup_figures: valgrind is not installed; no instructions by phase"
  exit 0
fi
# Each phase is the largest inclusive count among the entries whose whole
# function name matches (callgrind also lists the pieces inlined from
# headers under the same name, each with its own small count).
phases() {  # phases DUMP
  local listing=$work/phases.txt
  callgrind_annotate --inclusive=yes --threshold=100 --auto=no "$1" 2>/dev/null >"$listing"
  awk '
    function add(label, re) { labels[++n] = label; res[n] = re }
    BEGIN {
      add("total, exec to first present", "^PROGRAM TOTALS$")
      add("main", "^main$")
      add("host and display connection (WinInitialize)", "^WinInitialize$")
      add("resources (icons, templates)", "^tarnvik::Register(Monitor|Dialog)Resources\\(")
      add("extension binding", "^tarnvik::BindExtension\\(")
      add("monitor window creation (WinLoadDlg)", "^WinLoadDlg$")
      add("  help instance and library", "^WinCreateHelpInstance$")
      add("  profile read (LoadSettings)", "^tarnvik::LoadSettings\\(")
      add("  font list from fontconfig", "^os2host::gpi::FontCatalog::Enumerate\\(\\)$")
      add("  font measures", "^os2host::gpi::FontCatalog::MeasuresOf\\(")
      add("  font files opened (FreeType)", "^os2host::gpi::FontCatalog::OpenFace\\(")
      add("first paint (WM_PAINT dispatch)", "^os2host::DispatchPaint\\(")
      add("first present (X11 driver)", "^os2host::x11::X11Driver::Present\\(")
    }
    /^ *[0-9,]+ +\(/ {
      v = $1; gsub(",", "", v)
      line = $0
      sub(/^ *[0-9,]+ +\( *[0-9.]+%\) +/, "", line)
      if (line == "PROGRAM TOTALS") name = line
      else {
        sub(/ \[[^]]*\]$/, "", line)      # the object
        sub(/ \[clone [^]]*\]$/, "", line)
        if (line ~ /\x27[0-9]+$/) next      # a recursion level: counted in its caller
        name = substr(line, index(line, ":") + 1)
      }
      for (i = 1; i <= n; ++i) if (name ~ res[i] && v + 0 > sum[i] + 0) sum[i] = v
    }
    END {
      before = sum[1] - sum[2]
      printf "    %-46s %12d\n", labels[1], sum[1]
      printf "    %-46s %12d\n", "loading and linking (before main)", before
      for (i = 3; i <= n; ++i) printf "    %-46s %12d\n", labels[i], sum[i]
    }' "$listing"
}
echo "== instructions from exec to the first present, by phase (callgrind, Xvfb)"
for kind in "${kinds[@]:1}"; do
  program=$build/bin/tarnvik2
  [[ $kind == baseline-* ]] && program=$BASELINE/tarnvik2
  [[ $kind == *cold ]] && rm -rf "$x/cache"
  rm -f "$work"/cg.out*
  "${xenv[@]}" XDG_CACHE_HOME="$x/cache" "$watcher" -t 120 valgrind --tool=callgrind \
    --callgrind-out-file="$work/cg.out" --dump-after='*X11Driver::Present(*' "$program" '/I:C:\' \
    >/dev/null 2>&1
  if [[ ! -s "$work/cg.out.1" ]]; then
    echo "  $kind: callgrind gave no figure (a sanitizer build cannot run under valgrind)"
    continue
  fi
  echo "  $kind:"
  phases "$work/cg.out.1"
done
