#!/usr/bin/env bash
# scale_x11.sh TARNVIK2 SETTINGS_TOOL
#
# The monitor on a dense display: the same desktop in the program's pixels,
# once on a 96-dpi screen and once on a 192-dpi one of twice the size whose
# resources say Xft.dpi 192, both under the window manager. At 192 dpi the
# monitor is exactly twice as wide and high, every pixel the 2x2 block of
# the one at 96 dpi; a double click on its title toggles the drive list as
# it does at 96 dpi; and the place it stores when it ends is the same.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_lib.sh"
tarnvik2=$(realpath "$1")
settings_tool=$(realpath "$2")

# The pixels of a PNG, one "RRGGBB" line each, row after row.
pixels() { stream -map rgb -storage-type char "$1" - | od -An -v -tx1 -w3 | tr -d ' '; }

# run_at SCALE DPI: one run of the program on a screen of SCALE times
# 1024x768 at DPI; leaves $work/shot-SCALE.png, the monitor's heights
# before and after a double click in $height_before/$height_after, and the
# stored place in $stored.
run_at() {
  local k=$1 dpi=$2
  xvfb_start -screen 0 $((1024 * k))x$((768 * k))x24 -dpi "$dpi"
  local server=$last_pid
  command -v xrdb >/dev/null || fail "xrdb is missing (x11-xserver-utils; scripts/deps installs it)"
  printf 'Xft.dpi:\t%s\n' "$dpi" | xrdb -nocpp -merge || fail "xrdb could not set Xft.dpi"
  start_openbox
  local wm=$last_pid
  tarnvik_prefix
  tarnvik_host "$settings_tool" write 'C:\TARNVIK2.INI' DisplayMode=110 ShowDate=0 ShowClock=0 ShowDrives=1 \
    RefreshInterval=1000 BeepOnChange=0 MonitorX=40 MonitorY=100 || fail "cannot write the settings record"
  spawn tarnvik_host "$tarnvik2" '/I:C:\' >"$work/tarnvik2-$k.log" 2>&1
  monitor= log=
  find_monitor() { monitor=$(drawn_window Tarnvik); }
  find_log() { log=$(drawn_window 'Tarnvik v2\.20 - Logging Window'); }
  wait_for 20 find_monitor || fail "no monitor window at scale $k: $(cat "$work/tarnvik2-$k.log")"
  wait_for 20 find_log || fail "no log window at scale $k: $(cat "$work/tarnvik2-$k.log")"
  # Settled when two looks a moment apart see the same pixels.
  local last= now= i
  for ((i = 0; i < 40; i++)); do
    sleep 0.3
    import -window "$monitor" "$work/shot-$k.png" 2>/dev/null || continue
    now=$(png_digest "$work/shot-$k.png")
    [[ "$now" == "$last" ]] && break
    last=$now
  done
  [[ "$now" == "$last" ]] || fail "the monitor at scale $k never stood still for a screenshot"

  local x y w h
  read -r x y w h < <(geometry "$monitor")
  height_before=$h
  # Aimed at the title, in the program's pixels times the scale.
  xdotool mousemove $((x + 20 * k)) $((y + 8 * k)) click --repeat 2 --delay 80 1
  toggled() { read -r _ _ _ h < <(geometry "$monitor"); ((h != height_before)); }
  wait_for 5 toggled || fail "a double click on the title at scale $k did not toggle the drive list (height $h)"
  read -r _ _ _ height_after < <(geometry "$monitor")

  local program
  program=$(xprop -id "$monitor" _NET_WM_PID | sed 's/.*= //')
  [[ "$program" =~ ^[0-9]+$ ]] || fail "the monitor names no process: $program"
  kill -TERM "$program"
  wait_for 10 bash -c "! kill -0 $program" || fail "SIGTERM did not end the program at scale $k"
  stored=$(tarnvik_host "$settings_tool" show 'C:\TARNVIK2.INI' | grep -E '^Monitor[XY]=' | tr '\n' ' ')
  kill_tree "$wm"
  kill_tree "$server"
}

run_at 1 96
one_before=$height_before one_after=$height_after one_stored=$stored
run_at 2 192
echo "scale 1: heights $one_before -> $one_after, stored $one_stored"
echo "scale 2: heights $height_before -> $height_after, stored $stored"

read -r w1 h1 < <(identify -format '%w %h\n' "$work/shot-1.png")
read -r w2 h2 < <(identify -format '%w %h\n' "$work/shot-2.png")
((w2 == 2 * w1 && h2 == 2 * h1)) || fail "the monitor is ${w2}x$h2 at scale 2, ${w1}x$h1 at scale 1"
((h1 > 30)) || fail "the monitor shows no drive list at scale 1: ${w1}x$h1"
# Each pixel at scale 2 against the one at scale 1 it stands for.
bad=$(awk -v w1="$w1" -v w2="$w2" 'NR == FNR { one[NR - 1] = $0; next }
  { i = FNR - 1; x = i % w2; y = int(i / w2); want = one[int(y / 2) * w1 + int(x / 2)]
    if ($0 != want) { n++; if (n == 1) first = x "," y ": " $0 " for " want } }
  END { if (n) print n " pixels differ, the first at " first }' <(pixels "$work/shot-1.png") <(pixels "$work/shot-2.png"))
[[ -z "$bad" ]] || fail "scale 2 is not scale 1 doubled: $bad"
echo "the monitor at 192 dpi is ${w2}x$h2, each pixel the 2x2 block of its ${w1}x$h1 self at 96 dpi"

((height_before == 2 * one_before && height_after == 2 * one_after)) ||
  fail "the double click changed the height $one_before -> $one_after at scale 1 but $height_before -> $height_after at scale 2"
echo "a double click on the title toggles the drive list at both scales"
[[ "$stored" == "$one_stored" ]] || fail "the stored place is $stored at scale 2 but $one_stored at scale 1"
echo "the place stored at the end is the program's own at both scales: $stored"
echo "PASS"
