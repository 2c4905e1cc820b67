#!/usr/bin/env bash
# screens_x11.sh TARNVIK2 SETTINGS_TOOL
#
# A desktop of two monitors side by side:
# the profile dialog is centred on one monitor, not across the gap; a
# stored place that no monitor shows (a monitor unplugged since) comes back
# onto the nearest one; Ctrl+C during the profile question ends the
# program in order; the log window's first size fits its monitor; a
# pop-up menu and its submenus stay on the monitor they open on. And a
# monitor whose refresh action is "None" is an ordinary window.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_lib.sh"
tarnvik2=$(realpath "$1")
settings_tool=$(realpath "$2")

# Xvfb's +xinerama lays its screens over one another at the origin and its
# RandR keeps one monitor, so the two monitors are told as a user whose
# server does not describe them tells them.
xvfb_start -screen 0 1600x600x24
export OS2HOST_SCREENS=800x600+0+0,800x600+800+0
tarnvik_prefix
start_openbox
inside_right_head() { # X Y W H: wholly on the monitor at 800..1599
  (($1 >= 800 && $1 + $3 <= 1600 && $2 >= 0 && $2 + $4 <= 600))
}

# First start, no profile known yet: the program asks where to keep it,
# on the monitor the user works on.
xdotool mousemove 1200 300
spawn tarnvik_host "$tarnvik2" >"$work/first.log" 2>&1
dialog=
find_dialog() {
  local id
  for id in $(xdotool search --name '^Tarnvik' 2>/dev/null); do
    xprop -id "$id" _OS2HOST_PRESENTED 2>/dev/null | grep -q '= 1' || continue
    read -r _ _ w _ < <(geometry "$id")
    ((w > 200)) && dialog=$id && return 0
  done
  return 1
}
wait_for 20 find_dialog || fail "no profile dialog: $(cat "$work/first.log")"
read -r x y w h < <(geometry "$dialog")
inside_right_head "$x" "$y" "$w" "$h" || fail "the profile dialog is not on the pointer's monitor: $x $y $w $h"
centre=$((x + w / 2))
((centre >= 1190 && centre <= 1210)) || fail "the profile dialog is not centred on its monitor: $x $y $w $h"
echo "the profile dialog is centred on the monitor under the pointer"
first=$(xprop -id "$dialog" _NET_WM_PID | sed 's/.*= //')
[[ "$first" =~ ^[0-9]+$ ]] || fail "the dialog names no process: $first"
# Ctrl+C while it asks: the question ends as if cancelled, and the program
# in order, its settings kept where the question suggested.
kill -INT "$first"
wait_for 10 bash -c "! kill -0 $first" || fail "SIGINT did not end the program that asked for its profile"
tarnvik_host "$settings_tool" show 'C:\OS2\TARNVIK2.INI' | grep -qx 'size=165' ||
  fail "SIGINT during the profile question left no settings record"
echo "SIGINT during the profile question ends the program in order"

# A place stored while a third monitor stood to the right; RefreshAction
# None.
tarnvik_host "$settings_tool" write 'C:\TARNVIK2.INI' DisplayMode=110 ShowDate=0 ShowClock=0 ShowDrives=0 \
  RefreshInterval=1000 RefreshAction=123 BeepOnChange=0 MonitorX=2000 MonitorY=300 ||
  fail "cannot write the settings record"
spawn tarnvik_host "$tarnvik2" '/I:C:\' >"$work/tarnvik2.log" 2>&1
monitor= log=
find_monitor() { monitor=$(drawn_window Tarnvik); }
find_log() { log=$(drawn_window 'Tarnvik v2\.20 - Logging Window'); }
wait_for 20 find_monitor || fail "no monitor window: $(cat "$work/tarnvik2.log")"
wait_for 20 find_log || fail "no log window: $(cat "$work/tarnvik2.log")"
read -r x y w h < <(geometry "$monitor")
inside_right_head "$x" "$y" "$w" "$h" || fail "the monitor stored off every screen is not on the nearest one: $x $y $w $h"
echo "the monitor stored off every screen comes back onto the nearest one"
read -r x y w h < <(geometry "$log")
inside_right_head "$x" "$y" "$w" "$h" || fail "the log window does not fit its monitor: $x $y $w $h"
echo "the log window's first size fits its monitor"
sleep 1.2 # a refresh has run
xprop -id "$monitor" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE && fail "a monitor with the action None is kept above"
echo "with the action None the monitor is an ordinary window"

# Dragged to lie over the gap, mostly on the left monitor: its pop-up menu,
# opened at a point just left of the gap, and the Logging submenu beside
# it stay on that monitor, not cut by the gap.
read -r x y w h < <(geometry "$monitor")
drag_title "$monitor" $((720 - x)) 0 || fail "the drag did not put the monitor over the gap: $(geometry "$monitor")"
menus=()
shown_menus() { # the pop-up menus on the screen, at least $1 of them
  local id
  menus=()
  for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q POPUP_MENU || continue
    xwininfo -id "$id" | grep -q IsViewable && menus+=("$id")
  done
  ((${#menus[@]} >= $1))
}
inside_left_head() { (($1 >= 0 && $1 + $3 <= 800 && $2 >= 0 && $2 + $4 <= 600)); }
xdotool mousemove 790 $((y + 8)) click 3
wait_for 5 shown_menus 1 || fail "button 2 opened no pop-up menu"
read -r mx my mw mh < <(geometry "${menus[0]}")
inside_left_head "$mx" "$my" "$mw" "$mh" || fail "the pop-up menu is not on the monitor of its point: $mx $my $mw $mh"
((mx + mw == 800)) || fail "the pop-up menu is not as near its point as the monitor allows: $mx $my $mw $mh"
xdotool key l
wait_for 5 shown_menus 2 || fail "the Logging submenu did not open"
for id in "${menus[@]}"; do
  read -r mx my mw mh < <(geometry "$id")
  inside_left_head "$mx" "$my" "$mw" "$mh" || fail "a menu is not on the monitor of its point: $mx $my $mw $mh"
done
xdotool key Escape Escape
echo "the pop-up menu and its submenu stay on the monitor they open on"
echo "PASS"
