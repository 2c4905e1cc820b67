#!/usr/bin/env bash
# demo_x11.sh DEMO
#
# The demo program on a real X server: without one it says so and ends;
# with one its window appears where it put itself, xdotool's keys and clicks reach its window procedures, xclip reads
# what it copied and it pastes what xclip copied, and every pixel of its X
# window equals the headless driver's screenshot of the same scene.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_lib.sh"
demo=$(realpath "$1")

# The demo counts ticks of 500 ms on its client, so the X window can show
# any count; the headless driver on its virtual clock draws the scene for
# every count, and the X window must match one of them exactly.
reference() {  # NAME EXTRA-COMMANDS...
  local name=$1
  shift
  local dir="$work/$name"
  mkdir -p "$dir/prefix" "$dir/home"
  {
    echo 'key 100/client "Hi" Ctrl+Home Enter'
    echo 'click 100/client 20 30'
    printf '%s\n' "$@"
    echo 'wait 0'
    echo 'shot 100/client client.png'
    for ((i = 0; i < 80; i++)); do
      echo "shot 100 tick$i.png"
      echo 'wait 500'
    done
  } >"$dir/run.script"
  (cd "$dir" && env -u DISPLAY HOME="$dir/home" OS2HOST_PREFIX="$dir/prefix" OS2HOST_DRIVER=headless \
     OS2HOST_SCRIPT="$dir/run.script" OS2HOST_TRANSCRIPT="$dir/transcript" timeout 120 "$demo" >/dev/null 2>&1) ||
    fail "the headless reference $name did not run: $(tail -n3 "$dir/transcript" 2>/dev/null)"
  for ((i = 0; i < 80; i++)); do
    echo "$(png_digest "$dir/tick$i.png") $i"
  done >"$dir/digests"
}

# matches_reference NAME WINDOW: the window's pixels are one of the scenes.
matches_reference() {
  local d
  d=$(window_digest "$2")
  grep -q "^$d " "$work/$1/digests"
}

# No server behind the display: one line saying so, and status 1.
status=0
env DISPLAY=:54321 HOME="$work" OS2HOST_PREFIX="$work/noserver" OS2HOST_DRIVER=x11 timeout 20 "$demo" \
  >"$work/noserver.out" 2>"$work/noserver.err" || status=$?
[[ $status == 1 ]] || fail "without a server the demo ended with status $status, not 1"
[[ $(cat "$work/noserver.err") == 'os2host: cannot open the X display ":54321"' ]] ||
  fail "without a server the demo said: $(cat "$work/noserver.err")"
echo "no server: one clear line and status 1"

reference typed
reference dialog 'command 100 11' 'set dialog/201 "hello pasted"' 'press dialog/1'

xvfb_start
mkdir -p "$work/x/prefix" "$work/x/home"
spawn env HOME="$work/x/home" OS2HOST_PREFIX="$work/x/prefix" OS2HOST_DRIVER=x11 "$demo"
demo_pid=$last_pid
wait_for 20 drawn_window Demo || fail "the demo's window was not drawn"
win=$(drawn_window Demo)

# Placed at PM (40, 360), 360 x 200: the top edge is 768 - 560 = 208 in X.
read -r x y w h < <(geometry "$win")
[[ "$x $y $w $h" == "40 208 360 200" ]] || fail "the window is at $x,$y ${w}x$h, not 40,208 360x200"

# The client's border, from the headless screenshot of the client.
read -r cw < <(identify -format '%w\n' "$work/typed/client.png")
border=$(((w - cw) / 2))
xdotool type Hi
xdotool key ctrl+Home Return
# PM (20, 30) in the client: X y counts down from the window's top edge.
xdotool mousemove $((x + border + 20)) $((y + h - 1 - border - 30)) click 1
if ! wait_for 20 matches_reference typed "$win"; then
  import -window "$win" "$work/x/typed.png"
  fail "the X window is none of the headless scenes (see x/typed.png)"
fi
echo "keys and click: the X window equals a headless screenshot"

# The dialog from the menu by keyboard; the entry field holds "hello",
# selected, and Ctrl+Insert copies it.
xdotool key alt+f
xdotool key d
wait_for 20 drawn_window 'Demo dialog' || fail "the dialog did not open"
xdotool key ctrl+Insert
wait_for 10 bash -c '[[ $(xclip -o -selection clipboard) == hello ]]' ||
  fail "xclip read '$(xclip -o -selection clipboard 2>&1)', not 'hello'"
echo "copy: xclip reads what the program copied"

# xclip owns the clipboard now; Shift+Insert pastes it at the end.
printf ' pasted' >"$work/x/clip"
spawn xclip -i -selection clipboard -quiet "$work/x/clip" >/dev/null 2>&1
xclip_pid=$last_pid
wait_for 10 bash -c '[[ $(xclip -o -selection clipboard) == " pasted" ]]' || fail "xclip did not take the clipboard"
xdotool key End shift+Insert Return
wait_for 20 drawn_window 'Demo - OK' || fail "the dialog did not end with OK"
if ! wait_for 20 matches_reference dialog "$win"; then
  import -window "$win" "$work/x/dialog.png"
  fail "after the paste the X window is none of the headless scenes (see x/dialog.png)"
fi
echo "paste: the entry field got xclip's text"

kill "$xclip_pid"
kill "$demo_pid"
echo "PASS"
