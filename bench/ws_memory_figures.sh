#!/usr/bin/env bash
# bench/ws_memory_figures.sh [BUILD_DIR]: the program's memory over 10,000
# ticks of timer 17 (a process collection every 5 s on the headless
# driver's virtual clock, the fake engine answering), after 10, 1,000 and
# 10,000 ticks, beside the log store's share: the text of the lines the
# collection wrote and their line table. What is left after the store's
# share should not grow. Prints figures; never fails a build.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
for f in bin/tarnvik2 bin/libbrenlock.so bin/settings_tool testmodules/fake/libmiravel0.so; do
  if [[ ! -e "$build/$f" ]]; then
    echo "ws_memory_figures: no $build/$f (build first)"
    exit 0
  fi
done
work=$(mktemp -d); [[ -n "${KEEP:-}" ]] && echo "$work"
trap '[[ -n "${KEEP:-}" ]] || rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/prefix/drive_c/OS2" "$work/prefix/swap" "$work/home" "$work/rt"
chmod 700 "$work/rt"
cp "$build/bin/tarnvik2" "$build/bin/libos2host.so" "$build/bin/libbrenlock.so" \
  "$build/testmodules/fake/libmiravel0.so" "$work/bin/"
cp "$top/tests/extension/ws_process.engine" "$work/engine.fixture"
: >"$work/prefix/swap/SWAPPER.DAT"
printf 'C: local drive_c\nS: local swap\n' >"$work/prefix/drives"
printf 'SWAPPATH=S:\\\n' >"$work/prefix/drive_c/CONFIG.SYS"
host_env() {
  env -u DISPLAY HOME="$work/home" XDG_RUNTIME_DIR="$work/rt" OS2HOST_PREFIX="$work/prefix" \
    MIRAVEL0_FAKE="$work/engine.fixture" "$@"
}
host_env "$build/bin/settings_tool" write 'C:\OS2\TARNVIK2.INI' LoggingOn=0 WsStartImmediately=0
host_env "$build/bin/settings_tool" setinipath 'C:\OS2\TARNVIK2.INI'
# The figures go to standard error through `run` ($PPID there is the
# program), each marked with the ticks so far; `print text` ends the run
# with the log's text.
cat >"$work/memory.sh" <<'MEM'
printf 'ticks %-6s' "$1" >&2
awk '/^(VmRSS|RssAnon|VmHWM):/ {printf " %s %s kB", $1, $2} END {print ""}' "/proc/$2/status" >&2
MEM
memory="run \"sh $work/memory.sh TICKS \$PPID\""
cat >"$work/case.script" <<SCRIPT
wait 2000
command 257/client 1007
set dialog/403 "9"
press dialog/1
command 257/client 1008
${memory//TICKS/0}
wait 50000
${memory//TICKS/10}
wait 4950000
${memory//TICKS/1000}
wait 45000000
${memory//TICKS/10000}
print text 257/client
SCRIPT
host_env OS2HOST_DRIVER=headless OS2HOST_SCRIPT="$work/case.script" OS2HOST_TRANSCRIPT="$work/transcript" \
  timeout 600 "$work/bin/tarnvik2" >/dev/null 2>"$work/stderr" || echo "ws_memory_figures: the run ended with $?: $(tail -n3 "$work/stderr")"
grep '^ticks' "$work/stderr"
# The log's text as the transcript quotes it: one \n between lines.
text=$(grep ' text 257/client ' "$work/transcript" | tail -n1 | sed 's/^[^"]*"//; s/"$//')
lines=$(($(grep -o '\\n' <<<"$text" | wc -l) + 1))
bytes=$((${#text} - (lines - 1) + lines))  # each "\n" quoted in two characters, one terminator a line
echo "log store after 10000 ticks: $lines lines, $((bytes / 1024)) KiB of text, $((lines * 4 / 1024)) KiB of line table"
