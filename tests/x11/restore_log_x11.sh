#!/usr/bin/env bash
# restore_log_x11.sh TARNVIK2 SETTINGS_TOOL
#
# Under a window manager, an analysis item of the monitor's pop-up menu
# brings a minimized log window back: restored and shown, as the report
# will be written there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_lib.sh"
tarnvik2=$(realpath "$1")
settings_tool=$(realpath "$2")

xvfb_start
tarnvik_prefix
tarnvik_host "$settings_tool" write 'C:\TARNVIK2.INI' DisplayMode=110 ShowDate=0 ShowClock=0 ShowDrives=0 \
  RefreshInterval=1000 BeepOnChange=0 MonitorX=40 MonitorY=100 || fail "cannot write the settings record"

start_openbox

spawn tarnvik_host "$tarnvik2" '/I:C:\' /M >"$work/tarnvik2.log" 2>&1
monitor= log=
find_monitor() { monitor=$(drawn_window Tarnvik); }
find_log() { log=$(xdotool search --name '^Tarnvik v2\.20 - Logging Window$' | head -n1) && [[ -n "$log" ]]; }
wait_for 20 find_monitor || fail "no monitor window: $(cat "$work/tarnvik2.log")"
wait_for 20 find_log || fail "no log window: $(cat "$work/tarnvik2.log")"
iconic() { xprop -id "$log" WM_STATE | grep -q 'window state: Iconic'; }
normal() { xprop -id "$log" WM_STATE | grep -q 'window state: Normal'; }
wait_for 10 iconic || fail "the log window did not start minimized: $(xprop -id "$log" WM_STATE)"

# Mouse button 2 on the monitor opens the pop-up; Miravel2, then SWAPPER.DAT
# analysis, by their mnemonics.
read -r x y w h < <(geometry "$monitor")
xdotool mousemove $((x + 20)) $((y + 8)) click 3
sleep 0.3
xdotool key m
sleep 0.2
xdotool key s
wait_for 10 normal || fail "the analysis item left the log window minimized: $(xprop -id "$log" WM_STATE)"
echo "PASS"
