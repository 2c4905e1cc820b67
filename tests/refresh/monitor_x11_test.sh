#!/usr/bin/env bash
# The monitor on a real X server (Xvfb), on the real clock: its first
# refresh lays out the drive list of the drive map, a double click of the
# title bar hides the list keeping the bottom edge, and a swap file that
# grows widens the title at a later refresh. (The X window is named by the
# switch-list entry, so the title text itself is read in the headless tests.)
set -uo pipefail
source "$(dirname "$0")/../x11/xvfb_lib.sh"
: "${TARNVIK2:?}" "${SETTINGS_TOOL:?}" "${PNG_CHECK:?}"

xvfb_start
mkdir -p "$work/prefix/drive_c" "$work/home" "$work/rt"
chmod 700 "$work/rt"
drives() {
  printf '%s\n' "C: local drive_c free=100M total=1G" "D: local $work/d free=2G total=4G" \
    "S: swap used=$1 total=2000000000" >"$work/prefix/drives.new"
  mv "$work/prefix/drives.new" "$work/prefix/drives"
}
mkdir -p "$work/d"
drives 20971520
printf 'SWAPPATH=S:\\\r\n' >"$work/prefix/drive_c/CONFIG.SYS"
host() {
  env HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/rt" \
    OS2HOST_PREFIX="$work/prefix" OS2HOST_DRIVER=x11 "$@"
}
# Swap size alone, no date or clock: the title is the same whenever it runs.
host "$SETTINGS_TOOL" write 'C:\TARNVIK2.INI' DisplayMode=110 ShowDate=0 ShowClock=0 RefreshInterval=1000 \
  BeepOnChange=0 MonitorX=40 MonitorY=100 || fail "cannot write the record"
spawn host "$TARNVIK2" '/I:C:\'

monitor=
find_monitor() { monitor=$(drawn_window Tarnvik); }
wait_for 20 find_monitor || fail "no monitor window"

# Three drives listed (C:, D: and S:): 22 + 3 x 14 pixels high, bottom edge
# 100 pixels above the screen's bottom; as wide as the drive column,
# (2 + 1) x 4 + 12 characters of 8 pixels.
laid_out() { read -r x y w h < <(geometry "$monitor"); [[ "$h" == 64 ]]; }
wait_for 10 laid_out || fail "no drive list laid out: $x $y ${w}x$h"
[[ "$x" == 40 && $((y + h)) == 668 && "$w" == 192 ]] || fail "monitor at $x $y ${w}x$h, expected 40,604 192x64"
sleep 0.3
import -window root "$work/shown.png" 2>/dev/null || fail "no screenshot"
"$PNG_CHECK" "$work/shown.png" count 40 626 $((40 + w)) 668 00FFFF 2000 >&2 || fail "no drive list in shown.png"

xdotool mousemove $((x + 30)) $((y + 8)) click --repeat 2 --delay 60 1
hidden() { read -r x y w h < <(geometry "$monitor"); [[ "$h" == 22 ]]; }
wait_for 10 hidden || fail "the double click did not hide the list (height $h)"
[[ $((y + h)) == 668 ]] || fail "the bottom edge moved: $x $y ${w}x$h"

# The list hidden, the window is as wide as " 20.480 KB Swap " and two
# characters; "  1.100.240 KB Swap " is four characters longer.
[[ "$w" == 144 ]] || fail "width $w after the list was hidden, expected 144"
drives 1126645760
grown() { read -r x y w h < <(geometry "$monitor"); [[ "$w" == 176 ]]; }
wait_for 10 grown || fail "the title did not grow with the swap file: width $w"
echo "all checks passed"
