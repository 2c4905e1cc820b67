#!/usr/bin/env bash
# restore_log_x11.sh TARNVIK2 SETTINGS_TOOL
#
# Under a window manager a minimized log window is never lost: it has a
# task-bar entry; an analysis item of the monitor's pop-up menu, and Hide
# then Show Window (the pop-up opened by Shift+F10), bring it back restored; a program ended by Ctrl+C while
# it is minimized starts minimized again next time, still in the task bar
# and restored from there; the hang-up at logout keeps the settings too.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_lib.sh"
tarnvik2=$(realpath "$1")
settings_tool=$(realpath "$2")

xvfb_start
tarnvik_prefix
tarnvik_host "$settings_tool" write 'C:\TARNVIK2.INI' DisplayMode=110 ShowDate=0 ShowClock=0 ShowDrives=0 \
  RefreshInterval=1000 BeepOnChange=0 MonitorX=40 MonitorY=100 || fail "cannot write the settings record"
record() { tarnvik_host "$settings_tool" show 'C:\TARNVIK2.INI'; }

start_openbox

monitor= log= program=
find_monitor() { monitor=$(drawn_window Tarnvik); }
find_log() { log=$(xdotool search --name '^Tarnvik v2\.20 - Logging Window$' | head -n1) && [[ -n "$log" ]]; }
iconic() { xprop -id "$log" WM_STATE | grep -q 'window state: Iconic'; }
normal() { xprop -id "$log" WM_STATE | grep -q 'window state: Normal'; }
# start ARGS...: the program, its windows found, the log window minimized.
start() {
  spawn tarnvik_host "$tarnvik2" '/I:C:\' "$@" >"$work/tarnvik2.log" 2>&1
  wait_for 20 find_monitor || fail "no monitor window: $(cat "$work/tarnvik2.log")"
  # The program itself, not the shell that started it.
  program=$(xprop -id "$monitor" _NET_WM_PID | sed 's/.*= //')
  [[ "$program" =~ ^[0-9]+$ ]] || fail "the monitor names no process: $program"
  wait_for 20 find_log || fail "no log window: $(cat "$work/tarnvik2.log")"
  wait_for 10 iconic || fail "the log window did not start minimized: $(xprop -id "$log" WM_STATE)"
  xprop -id "$log" _NET_WM_STATE | grep -q SKIP_TASKBAR && fail "the minimized log window is not in the task bar"
  return 0
}
# popup [--keyboard] KEYS...: mouse button 2 on the monitor (or a click
# that makes it active, then Shift+F10), then items by their mnemonics.
popup() {
  local x y k
  read -r x y _ _ < <(geometry "$monitor")
  if [[ $1 == --keyboard ]]; then
    shift
    xdotool mousemove $((x + 20)) $((y + 8)) click 1 sleep 0.3 key shift+F10
  else
    xdotool mousemove $((x + 20)) $((y + 8)) click 3
  fi
  for k in "$@"; do
    sleep 0.3
    xdotool key "$k"
  done
}
# end SIGNAL: the program ends by it, in order.
end() {
  kill -"$1" "$program"
  wait_for 10 bash -c "! kill -0 $program" || fail "SIG$1 did not end the program"
}

start /M
# Miravel2, then SWAPPER.DAT analysis.
popup m s
wait_for 10 normal || fail "the analysis item left the log window minimized: $(xprop -id "$log" WM_STATE)"
echo "an analysis item restores the minimized log window"

# Logging, Hide Window; then Logging, Show Window (the one enabled of the
# two), from the keyboard: the window manager leaves Shift+F10 to us.
xdotool windowminimize --sync "$log"
wait_for 5 iconic || fail "the log window did not minimize"
popup l h
sleep 0.5
popup --keyboard l h
wait_for 10 normal || fail "Hide and Show Window left the log window minimized: $(xprop -id "$log" WM_STATE)"
echo "Hide and Show Window restore the minimized log window"

# Ended by Ctrl+C while minimized: that is kept.
xdotool windowminimize --sync "$log"
wait_for 5 iconic || fail "the log window did not minimize again"
# The window manager's state is set before the program has read the change.
sleep 0.5
end INT
record | grep -qx 'LogMinimized=1' || fail "SIGINT: the record does not hold the minimized log: $(record | grep Log)"
echo "SIGINT ends it with the settings written, the log window minimized"

# The next start: minimized, in the task bar, restored from there.
start
xdotool windowactivate "$log"
wait_for 5 normal || fail "the log window of the next start did not come back from the task bar"
echo "the next start's minimized log window comes back from the task bar"

# Dragged by its title, then the hang-up at logout.
read -r mx my _ _ < <(geometry "$monitor")
drag_title "$monitor" 200 -150 || fail "the drag did not move the monitor: $(geometry "$monitor"), was at $mx $my"
sleep 0.5
end HUP
record | grep -qx "MonitorX=$((mx + 200))" || fail "SIGHUP: the record lost the monitor's place: $(record | grep Monitor)"
record | grep -qx 'LogMinimized=0' || fail "SIGHUP: the record holds the log window minimized still"
echo "SIGHUP ends it with the settings written, the monitor's new place among them"
echo "PASS"
