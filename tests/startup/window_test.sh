#!/usr/bin/env bash
# The monitor window as a user sees it: a title bar only, three characters
# wider than its title in the monitor font, where the settings left it.
source "$(dirname "$0")/lib.sh"
: "${PNG_CHECK:?PNG_CHECK must name the png_check binary}"

new_case look
ini='C:\OS2\TARNVIK2.INI'
tool setinipath "$ini"
tool write "$ini" MonitorX=40 MonitorY=300
run "shot 100 $work/monitor.png
shot screen $work/screen.png
quit"
expect_status 0
# "Tarnvik v2.20" is 13 characters of an 8-pixel font; the height is the
# title bar's (and its border's), nothing under it.
"$PNG_CHECK" "$work/monitor.png" size 128 22 count 0 0 128 22 FFFFFF 100 colours 2 2 126 20 2 ||
  fail "the monitor window does not look right"
# On the screen it stands at (40, 300) from the lower left: rows 446 to 467
# from the top; the desktop around it is untouched.
"$PNG_CHECK" "$work/screen.png" size 1024 768 \
  count 0 0 40 768 FFFFFF 30720 count 168 446 1024 468 FFFFFF 18832 colours 40 446 168 468 3 ||
  fail "the monitor window is not at its stored place"

finish
