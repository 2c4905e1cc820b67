#!/usr/bin/env bash
# desktop_x11.sh TARNVIK2 SETTINGS_TOOL
#
# The monitor and its log window on a desktop with a window manager, as a
# user meets them: the log window is in the task bar and is restored from
# it after a minimize; the monitor is on every workspace; a double click on
# the monitor where it lies over the log window reaches the monitor every
# time; a maximized log window never keeps the monitor below it, nor while
# the low-space alert raises it; an end by a signal keeps the settings; and
# the font dialog stays in front of the log window after its Help.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_lib.sh"
tarnvik2=$(realpath "$1")
settings_tool=$(realpath "$2")

xvfb_start
command -v openbox >/dev/null || fail "openbox is missing (scripts/deps installs it)"
mkdir -p "$work/prefix/drive_c" "$work/home" "$work/rt"
chmod 700 "$work/rt"
printf '%s\n' "C: local drive_c free=100M total=1G" "D: local drive_c free=200M total=1G" \
  "S: swap used=20971520 total=2000000000" >"$work/prefix/drives"
printf 'SWAPPATH=S:\\\r\n' >"$work/prefix/drive_c/CONFIG.SYS"
host() {
  env HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/rt" \
    OS2HOST_PREFIX="$work/prefix" OS2HOST_DRIVER=x11 "$@"
}
host "$settings_tool" write 'C:\TARNVIK2.INI' DisplayMode=110 ShowDate=0 ShowClock=0 RefreshInterval=1000 \
  BeepOnChange=0 MonitorX=40 MonitorY=100 ShowDrives=1 || fail "cannot write the settings record"

spawn env HOME="$work/home" openbox --sm-disable >/dev/null 2>&1
wait_for 10 bash -c 'xprop -root _NET_WORKAREA | grep -q "= "' || fail "openbox did not start"
spawn host "$tarnvik2" '/I:C:\' >"$work/tarnvik2.log" 2>&1
monitor= log=
find_monitor() { monitor=$(drawn_window Tarnvik); }
find_log() { log=$(drawn_window 'Tarnvik v2\.20 - Logging Window'); }
wait_for 20 find_monitor || fail "no monitor window: $(cat "$work/tarnvik2.log")"
wait_for 20 find_log || fail "no log window: $(cat "$work/tarnvik2.log")"
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, /\n/g'; }
on_top() { (( $(stacking | tail -n1) == $1 )); }
height() { read -r _ _ _ h < <(geometry "$1"); echo "$h"; }

# Reachable: the log window has a task-bar entry; the monitor is everywhere.
xprop -id "$log" _NET_WM_STATE | grep -q SKIP_TASKBAR && fail "the log window is not in the task bar"
xprop -id "$monitor" _NET_WM_DESKTOP | grep -q 4294967295 || fail "the monitor is not on every workspace"
echo "the log window is in the task bar, the monitor on every workspace"
# Moved to the top at every refresh (the default action): the window
# manager keeps it above, between refreshes as well.
wait_for 5 bash -c "xprop -id $monitor _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" ||
  fail "the monitor is not kept above: $(xprop -id "$monitor" _NET_WM_STATE)"

# Minimized through the window manager, and back through it.
xdotool windowminimize --sync "$log"
wait_for 5 bash -c "xprop -id $log WM_STATE | grep -q Iconic" || fail "the log window did not minimize"
xdotool windowactivate "$log"
wait_for 5 bash -c "xprop -id $log WM_STATE | grep -q Normal" || fail "the log window did not come back from the task bar"
wait_for 5 on_top "$monitor" || fail "the monitor stays under the restored log window"
echo "a minimized log window comes back"

# The monitor over the log window: each double click toggles the drive list.
# Dragged there by its title, as a user moves it.
read -r lx ly lw lh < <(geometry "$log")
read -r mx my mw mh < <(geometry "$monitor")
drag_title "$monitor" $((lx + 100 - mx)) $((ly + 150 - my)) ||
  fail "the drag did not move the monitor over the log window: $(geometry "$monitor")"
wait_for 5 on_top "$monitor" || fail "the monitor is not on top after the move"
sleep 0.7
read -r mx my mw mh < <(geometry "$monitor")
before=$mh
for ((i = 1; i <= 5; i++)); do
  # The monitor grows and shrinks with its list: aim at its title as it is.
  read -r mx my mw mh < <(geometry "$monitor")
  xdotool mousemove $((mx + 20)) $((my + 8)) click --repeat 2 --delay 80 1
  want=$((i % 2 == 1 ? 1 : 0))
  toggled() { local h; h=$(height "$monitor"); if ((want)); then ((h != before)); else ((h == before)); fi; }
  wait_for 5 toggled || fail "double click $i over the log window did not reach the monitor (height $(height "$monitor"), was $before)"
  on_top "$monitor" || fail "double click $i buried the monitor under the log window"
  sleep 0.7
done
echo "five double clicks over the log window, five toggles of the drive list"

# Maximized with its own button, the log window still lets the monitor up.
read -r lx ly lw lh < <(geometry "$log")
xdotool mousemove $((lx + lw - 14)) $((ly + 14)) click 1
wait_for 5 bash -c "xprop -id $log _NET_WM_STATE | grep -q MAXIMIZED_VERT" || fail "the log window did not maximize"
wait_for 5 on_top "$monitor" || fail "the monitor stays under the maximized log window"
echo "the monitor comes back on top of the maximized log window"

# Ended by a signal: in order, with the settings written.
program=$(xprop -id "$monitor" _NET_WM_PID | sed 's/.*= //')
[[ "$program" =~ ^[0-9]+$ ]] || fail "the monitor names no process: $program"
kill -TERM "$program"
wait_for 10 bash -c "! kill -0 $program" || fail "SIGTERM did not end the program"
host "$settings_tool" show 'C:\TARNVIK2.INI' | grep -qx "MonitorX=$((lx + 100))" ||
  fail "the record does not hold the monitor's place after the move: $(host "$settings_tool" show 'C:\TARNVIK2.INI' | grep Monitor)"
echo "SIGTERM ends it with the settings written"

# Started again with the refresh action None and free space under the
# limit, without a help file. The font dialog (F5 in the log window), its
# Help button and Enter on the message box that says there is no help: the
# dialog stays in front of the log window it disables.
host "$settings_tool" write 'C:\TARNVIK2.INI' DisplayMode=110 ShowDate=0 ShowClock=0 RefreshInterval=1000 \
  BeepOnChange=0 AlertBeep=0 MonitorX=40 MonitorY=100 ShowDrives=0 RefreshAction=123 FreeSpaceLimit=4000000000 ||
  fail "cannot write the settings record"
spawn host env OS2HOST_HELP_BESIDE_EXE=0 "$tarnvik2" '/I:C:\' >"$work/tarnvik2.log" 2>&1
monitor= log=
wait_for 20 find_monitor || fail "no monitor window: $(cat "$work/tarnvik2.log")"
wait_for 20 find_log || fail "no log window: $(cat "$work/tarnvik2.log")"
place() { # ID: its place in the stacking order, from the bottom; 0 when not there
  local n=0 w
  for w in $(stacking); do
    n=$((n + 1))
    ((w == $1)) && echo "$n" && return
  done
  echo 0
}
above() { (($(place "$1") > $(place "$2"))); } # ID OVER
read -r lx ly lw lh < <(geometry "$log")
xdotool mousemove $((lx + lw / 2)) $((ly + lh / 2)) click 1
sleep 0.3
xdotool key F5
fonts=
find_fonts() { fonts=$(drawn_window 'Font Selection'); }
wait_for 10 find_fonts || fail "F5 opened no font dialog"
read -r fx fy fw fh < <(geometry "$fonts")
# Its Help button, bottom right: 158 of 226 dialog units across, 11 of 158 up.
xdotool mousemove $((fx + fw * 158 / 226)) $((fy + fh - fh * 11 / 158)) click 1
box=
find_box() { box=$(drawn_window 'Tarnvik v2\.20'); }
wait_for 10 find_box || fail "the Help button showed no message"
xdotool key Return
wait_for 5 bash -c "! xwininfo -id $box | grep -q IsViewable" || fail "Enter did not close the message"
sleep 0.5
above "$fonts" "$log" || fail "the font dialog fell behind the log window: $(stacking | tr '\n' ' ')"
xdotool key Escape
wait_for 5 bash -c "! xwininfo -id $fonts 2>/dev/null | grep -q IsViewable" ||
  fail "Esc did not close the font dialog $fonts (log $log, monitor $monitor; $(xprop -root _NET_ACTIVE_WINDOW))"
echo "the font dialog stays in front of the log window after its Help and Enter"

# Maximized and clicked, the log window comes in front of the monitor; the
# low-space alert raises the monitor again at its next refresh, though the
# monitor is not kept above.
xdotool mousemove $((lx + lw - 14)) $((ly + 14)) click 1
wait_for 5 bash -c "xprop -id $log _NET_WM_STATE | grep -q MAXIMIZED_VERT" || fail "the log window did not maximize"
read -r lx ly lw lh < <(geometry "$log")
xdotool mousemove $((lx + lw - 40)) $((ly + lh - 40)) click 1
xprop -id "$monitor" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE && fail "a monitor with the action None is kept above"
wait_for 5 on_top "$monitor" || fail "the alert did not raise the monitor over the maximized log window"
echo "the low-space alert raises the monitor over the maximized log window"
echo "PASS"
