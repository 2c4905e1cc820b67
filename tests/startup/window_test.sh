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

# The profile path dialog stands in the middle of the screen: 308 x 140
# pixels, so 358 columns of desktop on either side and 314 rows above and
# below.
new_case profile_dialog_centred
run "shot dialog $work/dialog.png
shot screen $work/screen.png"
"$PNG_CHECK" "$work/dialog.png" size 308 140 || fail "the profile path dialog has another size"
"$PNG_CHECK" "$work/screen.png" count 0 0 358 768 FFFFFF 274944 count 666 0 1024 768 FFFFFF 274944 \
  count 358 0 666 314 FFFFFF 96712 count 358 454 666 768 FFFFFF 96712 colours 358 314 666 454 3 ||
  fail "the profile path dialog is not centred"

# Close from the pop-up menu asks first (No keeps the program), then ends it
# and the settings are written; with /X it ends without a question.
new_case close_command
tool setinipath "$ini"
tool write "$ini" RefreshInterval=0
run 'command 100 120
answer No
command 100 120
answer Yes'
expect_status 0
expect_transcript <<'EOF2'
+0 window 100 shown
+0 drawn 100
+0 msgbox 0 "Tarnvik v2.20" "Are you sure you want to terminate TARNVIK2 ?" Yes|No|Help question
+0 msgbox 0 "Tarnvik v2.20" "Are you sure you want to terminate TARNVIK2 ?" Yes|No|Help question
+0 window 100 hidden
+0 window 100 destroyed
EOF2
expect_stored "$ini" RefreshInterval=5000
tool write "$ini" RefreshInterval=0
run 'command 100 120' /X
expect_transcript <<'EOF2'
+0 window 100 shown
+0 drawn 100
+0 window 100 hidden
+0 window 100 destroyed
EOF2
expect_stored "$ini" RefreshInterval=5000

# Closing the log window ends the program too, after the same question:
# No keeps both windows, Yes ends the program and the settings are written.
new_case log_window_close
tool setinipath "$ini"
tool write "$ini" RefreshInterval=0
run 'wait 2100
key 257 Alt+F4
answer No
print text 257
command 257/client 120
answer Yes'
expect_status 0
grep -c 'msgbox 0 "Tarnvik v2.20" "Are you sure you want to terminate TARNVIK2 ?"' "$work/transcript" | grep -qx 2 ||
  fail "closing the log window did not ask twice"
grep -q 'text 257 "Tarnvik v2.20 - Logging Window"' "$work/transcript" || fail "No did not keep the log window"
grep -q 'window 100 destroyed' "$work/transcript" || fail "Yes did not end the program"
expect_stored "$ini" RefreshInterval=5000

finish
