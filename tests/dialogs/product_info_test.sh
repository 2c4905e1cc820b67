#!/usr/bin/env bash
# Product information from either window, closed by Ok and by Esc, and the
# animated icons of it and of the settings dialog.
source "$(dirname "$0")/lib.sh"

# A shot of an icon control is 38 x 42 pixels with the bitmap in its lower
# 32 rows. Each frame lights one of the three arrows light cyan inside its
# dark blue edge: bitmap 128 the first, 129 the second, 130 the third.
arrow_pixels=("9 17" "11 35" "26 24")
# lit FILE N: the icon in FILE shows the frame that lights arrow N.
lit() {
  local checks=() k
  for k in 0 1 2; do
    if [[ $k == "$2" ]]; then checks+=(pixel ${arrow_pixels[k]} 00FFFF); else checks+=(pixel ${arrow_pixels[k]} 000080); fi
  done
  png "$1" size 38 42 "${checks[@]}"
}

# The dialog opens on bitmap 128, the ticks go on with 129 and 130; opened
# again from the log window it goes on with 128 where a fresh start would
# show 129. Both icons always show the same frame. The settings dialog has
# counters of its own, so its first tick draws 129.
new_case icons
record DisplayMode=110 ShowDate=0
run 'wait 2000
command 100 1104
print text dialog/601
shot dialog/144 open.png
wait 166
shot dialog/144 tick1.png
shot dialog/127 tick1_right.png
wait 166
shot dialog/144 tick2.png
shot dialog/127 tick2_right.png
press dialog/1
command 257/client 1104
wait 166
shot dialog/144 again1.png
wait 166
shot dialog/144 again2.png
key dialog Esc
command 100 1001
wait 166
shot 101/144 settings1.png
shot 101/127 settings1_right.png
press 101/2'
expect_lines 'window (600|101)|text 600' <<'END'
+2000 window 600 shown
+2000 text 600/601 "Tarnvik v2.20"
+2332 window 600 hidden
+2332 window 600 destroyed
+2332 window 600 shown
+2664 window 600 hidden
+2664 window 600 destroyed
+2664 window 101 shown
+2830 window 101 hidden
+2830 window 101 destroyed
END
lit open.png 0
lit tick1.png 1
lit tick1_right.png 1
lit tick2.png 2
lit tick2_right.png 2
lit again1.png 0
lit again2.png 1
lit settings1.png 1
lit settings1_right.png 1

finish
