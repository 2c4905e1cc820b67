#!/usr/bin/env bash
# report_x11.sh TARNVIK2 SETTINGS_TOOL X_POINTER PROC_FIXTURE
#
# A report chosen with the mouse: "~Miravel2", then "~SWAPPER.DAT analysis"
# in the log window's menu bar. The engine reads a copy of the fixture proc
# tree whose swaps is a FIFO, so the report waits there until the scenario
# writes it: meanwhile the pointer over our windows must be the X11
# driver's wait pointer (the cursor font's watch), and the arrow again once
# the report is in the log. SCREENSHOT_DIR, when set, keeps the log
# window's pictures before and after.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_lib.sh"
tarnvik2=$(realpath "$1")
settings_tool=$(realpath "$2")
x_pointer=$(realpath "$3")
fixture=$(realpath "$4")

xvfb_start
tarnvik_prefix
tarnvik_host "$settings_tool" write 'C:\TARNVIK2.INI' DisplayMode=110 ShowDate=0 ShowClock=0 ShowDrives=0 \
  RefreshInterval=1000 BeepOnChange=0 MonitorX=40 MonitorY=40 LogUnit=116 ThousandsSeparator=44 LoggingOn=0 ||
  fail "cannot write the settings record"

cp -r "$fixture" "$work/proc"
rm "$work/proc/swaps"
mkfifo "$work/proc/swaps"

# A pointer by its size and hot spot: a cursor theme's watch is animated, so
# its pixels change from frame to frame.
shape_of() { "$x_pointer" "$@" | cut -d' ' -f1; }
wait_shape=$(shape_of watch) || fail "cannot read the cursor font's watch"
arrow_shape=$(shape_of left_ptr) || fail "cannot read the cursor font's arrow"
[[ "$wait_shape" != "$arrow_shape" ]] || fail "the watch and the arrow look alike: $wait_shape"

spawn tarnvik_host env MIRAVEL0_PROC="$work/proc" "$tarnvik2" '/I:C:\' >"$work/tarnvik2.log" 2>&1
log=
find_log() { log=$(drawn_window 'Tarnvik v2\.20 - Logging Window'); }
wait_for 20 find_log || fail "no log window: $(cat "$work/tarnvik2.log")"
read -r x y w h < <(geometry "$log")
before=$(window_digest "$log")
shot() { [[ -z "${SCREENSHOT_DIR:-}" ]] || cp "$work/last_window.png" "$SCREENSHOT_DIR/report_x11_$1.png"; }
shot before

# The menu bar's item and then the first item of its menu, where this
# window's fixed fonts put them.
xdotool mousemove $((x + 181)) $((y + 34)) click 1
sleep 0.3
xdotool mousemove $((x + 239)) $((y + 55)) click 1

pointer_is() { [[ "$(shape_of)" == "$1" ]]; }
wait_for 10 pointer_is "$wait_shape" ||
  fail "no wait pointer while the report runs: $(shape_of), the watch is $wait_shape"
# The report is still waiting for swaps: the pointer stays the watch.
sleep 0.5
pointer_is "$wait_shape" || fail "the wait pointer went before the report ended: $(shape_of)"

cat "$fixture/swaps" >"$work/proc/swaps"
wait_for 10 pointer_is "$arrow_shape" ||
  fail "the arrow did not come back after the report: $(shape_of), the arrow is $arrow_shape"
changed() { [[ "$(window_digest "$log")" != "$before" ]]; }
wait_for 10 changed || fail "the log window shows no report"
shot after
grep -q "MIRAVEL0\|os2host" "$work/tarnvik2.log" && fail "the program complained: $(cat "$work/tarnvik2.log")"
echo "PASS"
