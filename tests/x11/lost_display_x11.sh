#!/usr/bin/env bash
# lost_display_x11.sh TARNVIK2 SETTINGS_TOOL
#
# The display goes away under the monitor (the X server killed): the
# program ends in order, as a close request ends it, with the settings
# written, the monitor's place after a drag among them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_lib.sh"
tarnvik2=$(realpath "$1")
settings_tool=$(realpath "$2")

xvfb_start
xvfb_pid=$last_pid
tarnvik_prefix
tarnvik_host "$settings_tool" write 'C:\TARNVIK2.INI' DisplayMode=110 ShowDate=0 ShowClock=0 ShowDrives=0 \
  RefreshInterval=1000 BeepOnChange=0 MonitorX=40 MonitorY=100 || fail "cannot write the settings record"
start_openbox

spawn tarnvik_host "$tarnvik2" '/I:C:\' >"$work/tarnvik2.log" 2>&1
program=$last_pid
monitor=
find_monitor() { monitor=$(drawn_window Tarnvik); }
wait_for 20 find_monitor || fail "no monitor window: $(cat "$work/tarnvik2.log")"

# Dragged by its title to a place of the user's choosing.
read -r mx my _ _ < <(geometry "$monitor")
drag_title "$monitor" 300 -200 || fail "the drag did not move the monitor: $(geometry "$monitor"), was at $mx $my"
sleep 0.5

kill -KILL "$xvfb_pid"
wait_for 10 bash -c "! kill -0 $program" || fail "the program outlived its display"
status=0
wait "$program" || status=$?
((status == 0)) || fail "the program ended with status $status: $(cat "$work/tarnvik2.log")"
grep -q "lost the connection" "$work/tarnvik2.log" || fail "nothing said the display was lost"
record=$(tarnvik_host "$settings_tool" show 'C:\TARNVIK2.INI')
grep -qx "MonitorX=$((mx + 300))" <<<"$record" || fail "the record lost the monitor's place: $(grep Monitor <<<"$record")"
echo "the display killed, the settings written with the monitor's new place"
echo "PASS"
