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
command -v openbox >/dev/null || fail "openbox is missing (scripts/deps installs it)"
mkdir -p "$work/prefix/drive_c" "$work/home" "$work/rt"
chmod 700 "$work/rt"
printf '%s\n' "C: local drive_c free=100M total=1G" "S: swap used=20971520 total=2000000000" >"$work/prefix/drives"
printf 'SWAPPATH=S:\\\r\n' >"$work/prefix/drive_c/CONFIG.SYS"
host() {
  env HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/rt" \
    OS2HOST_PREFIX="$work/prefix" OS2HOST_DRIVER=x11 "$@"
}
host "$settings_tool" write 'C:\TARNVIK2.INI' DisplayMode=110 ShowDate=0 ShowClock=0 ShowDrives=0 \
  RefreshInterval=1000 BeepOnChange=0 MonitorX=40 MonitorY=100 || fail "cannot write the settings record"

spawn env HOME="$work/home" openbox --sm-disable >/dev/null 2>&1
wait_for 10 bash -c 'xprop -root _NET_WORKAREA | grep -q "= "' || fail "openbox did not start"

spawn host "$tarnvik2" '/I:C:\' /M >"$work/tarnvik2.log" 2>&1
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
