#!/usr/bin/env bash
# click_focus_x11.sh TARNVIK2 SETTINGS_TOOL
#
# The monitor under a click-to-focus window manager: the window manager
# focuses a window before it lets the user's press through to it. A click
# on the monitor (its title bar or its drive list) keeps the focus on the
# monitor; the focus given to it without a click (a pager or a program
# activating it) is still handed on to the log window.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_lib.sh"
tarnvik2=$(realpath "$1")
settings_tool=$(realpath "$2")

xvfb_start
command -v xlogo >/dev/null || fail "xlogo is missing (x11-apps; scripts/deps installs it)"
tarnvik_prefix
tarnvik_host "$settings_tool" write 'C:\TARNVIK2.INI' DisplayMode=110 ShowDate=0 ShowClock=0 RefreshInterval=1000 \
  BeepOnChange=0 MonitorX=40 MonitorY=100 || fail "cannot write the settings record"

start_openbox

spawn tarnvik_host "$tarnvik2" '/I:C:\' >"$work/tarnvik2.log" 2>&1
monitor= log=
find_monitor() { monitor=$(drawn_window Tarnvik); }
find_log() { log=$(drawn_window 'Tarnvik v2\.20 - Logging Window'); }
wait_for 20 find_monitor || fail "no monitor window: $(cat "$work/tarnvik2.log")"
# The first tick creates the log window; from then on the monitor hands
# an activation it did not ask for back.
wait_for 20 find_log || fail "no log window: $(cat "$work/tarnvik2.log")"

# The user's own program, focused.
spawn xlogo -geometry 300x200+400+300 >"$work/xlogo.log" 2>&1
other=
find_other() { other=$(xdotool search --onlyvisible --class xlogo | head -n1) && [[ -n "$other" ]]; }
wait_for 10 find_other || fail "xlogo did not appear: $(cat "$work/xlogo.log")"
focused() { [[ "$(xdotool getwindowfocus)" == "$1" ]]; }
focus_other() {
  xdotool windowactivate --sync "$other"
  wait_for 5 focused "$other" || fail "xlogo did not get the focus back ($(xdotool getwindowfocus))"
}
focus_other

# Activated through the window manager, with no click: handed to the log.
xdotool windowactivate "$monitor"
wait_for 5 focused "$log" ||
  fail "an activation without a click was not handed on: the focus is on $(xdotool getwindowfocus)," \
    "the monitor is $monitor, the log $log"
echo "an activation without a click goes on to the log window"

read -r x y w h < <(geometry "$monitor")
((h > 30)) || fail "the monitor shows no drive list: $x $y ${w}x$h"
# The title bar is the top 22 pixels; the drive list is below it. A click
# on the drive list is passed on to the title bar as a click of its own,
# which marks the next focus gain as the user's once more: the check
# without a click follows the title bar's click.
for place in "drive list:$((h - 8))" "title bar:8"; do
  what=${place%%:*} dy=${place##*:}
  focus_other
  xdotool mousemove $((x + 30)) $((y + dy)) click 1
  wait_for 5 focused "$monitor" ||
    fail "a click on the $what left the focus on $(xdotool getwindowfocus), not the monitor $monitor (log $log)"
  # Handing the focus back takes a few messages and a round trip to the
  # server; it must not come.
  for ((i = 0; i < 20; i++)); do
    focused "$monitor" || fail "after a click on the $what the focus moved to $(xdotool getwindowfocus)" \
      "(monitor $monitor, log $log)"
    sleep 0.05
  done
  echo "a click on the monitor's $what keeps the focus on the monitor"
done

# Without a click again: still handed on.
focus_other
xdotool windowactivate "$monitor"
wait_for 5 focused "$log" || fail "after the clicks, an activation without a click stayed on $(xdotool getwindowfocus)"
echo "after the clicks, an activation without a click goes on to the log window"
echo "PASS"
