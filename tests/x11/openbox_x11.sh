#!/usr/bin/env bash
# openbox_x11.sh PROBE
#
# Under a window manager: a window that raises itself without activation at
# every tick (as the monitor does at every refresh) stays on top of the
# window the user works in and never takes the focus from it; the user's
# keys keep going there. Our frames are undecorated and out of the task bar.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_lib.sh"
probe=$(realpath "$1")

xvfb_start
command -v openbox >/dev/null || fail "openbox is missing (scripts/deps installs it)"
command -v xlogo >/dev/null || fail "xlogo is missing (x11-apps; scripts/deps installs it)"
mkdir -p "$work/home"
spawn env HOME="$work/home" openbox --sm-disable >/dev/null 2>&1
# Openbox names itself early in its start-up and manages windows only once
# it has worked out the screen's work area, which it publishes last.
wait_for 10 bash -c 'xprop -root _NET_WORKAREA | grep -q "= "' || fail "openbox did not start"

# The user's program, focused.
spawn xlogo -geometry 300x200+100+100 >"$work/xlogo.log" 2>&1
other=
find_other() { other=$(xdotool search --onlyvisible --class xlogo | head -n1) && [[ -n "$other" ]]; }
wait_for 10 find_other || fail "xlogo did not appear: $(cat "$work/xlogo.log"; xwininfo -root -tree | grep -i xlogo)"
xdotool windowactivate --sync "$other"
focused() { [[ "$(xdotool getwindowfocus)" == "$1" ]]; }
wait_for 5 focused "$other" || fail "xlogo did not get the focus"

# Ours overlaps it, at PM (150, 468): X y = 768 - 468 - 60 = 240.
spawn "$probe" --period 200 --raise --title probe --rect 150 468 200 60 >"$work/probe.log" 2>&1
wait_for 20 drawn_window probe || fail "the probe was not drawn"
win=$(drawn_window probe)

top_of_stack() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, /\n/g' | tail -n1
}
is_top() { (( $(top_of_stack) == $1 )); }

# Shown and raised five times a second for a second and a half: the focus
# never moves.
for ((i = 0; i < 30; i++)); do
  focused "$other" || fail "the probe took the focus ($(xdotool getwindowfocus), not $other)"
  sleep 0.05
done
echo "raising without activation leaves the focus with the user's window"

# The user raises the other window; ours comes back on top by itself, and
# the focus stays.
xdotool windowraise "$other"
wait_for 5 is_top "$other" || true
wait_for 5 is_top "$win" || fail "the probe did not come back on top"
focused "$other" || fail "coming back on top took the focus"
echo "the probe stays on top"

xdotool type --delay 20 abc
sleep 0.3
if grep -q '^key ' "$work/probe.log"; then
  fail "the user's keys reached the probe: $(grep '^key ' "$work/probe.log" | head -n3)"
fi
echo "typing goes to the user's window"

read -r x y w h < <(geometry "$win")
[[ "$x $y $w $h" == "150 240 200 60" ]] || fail "the probe is at $x,$y ${w}x$h under openbox, not 150,240 200x60"
xprop -id "$win" _NET_FRAME_EXTENTS | grep -q '= 0, 0, 0, 0' ||
  fail "openbox decorates the probe: $(xprop -id "$win" _NET_FRAME_EXTENTS)"
xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "the probe is in the task bar"
echo "undecorated, in place, out of the task bar"

# A program that brings its second window forward just behind its first at
# every tick: the first stays on top, though nothing covered it before each
# raise, for the window manager puts the second one up only after the
# server has passed the request on.
spawn "$probe" --period 150 --raise --title pair --rect 450 468 200 60 --behind 480 448 200 60 >"$work/pair.log" 2>&1
wait_for 20 drawn_window pair || fail "the pair was not drawn"
wait_for 20 drawn_window 'pair behind' || fail "the pair's second window was not drawn"
front=$(drawn_window pair) back=$(drawn_window 'pair behind')
# Both places from one reading of the stacking order. Within a tick the
# second window is on top for the moment between its raise and the first's;
# what must not happen is that it stays there, so a wrong order is read
# again a little later before it fails.
places() {
  local order
  order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, /\n/g')
  f=$(grep -n -x "$(printf '0x%x' "$front")" <<<"$order" | cut -d: -f1)
  b=$(grep -n -x "$(printf '0x%x' "$back")" <<<"$order" | cut -d: -f1)
  [[ -n "$f" && -n "$b" ]] && ((f > b))
}
for ((i = 0; i < 40; i++)); do
  places || { sleep 0.04; places; } ||
    fail "tick $i: the window raised last is under the one raised just before it (stacking places $f, $b)"
  sleep 0.05
done
echo "a window raised just after another of its program's stays on top of it"
echo "PASS"
