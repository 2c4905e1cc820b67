#!/usr/bin/env bash
# The Logging submenu of the monitor's pop-up menu: Start and Stop, Hide and
# Show, the states the submenu shows, and the analysis commands bringing
# the log window forward.
source "$(dirname "$0")/../startup/lib.sh"

ini='C:\OS2\TARNVIK2.INI'
# A fixture whose refreshes give fixed figures; logging off at the start.
logging_case() {
  new_case "$1"
  printf 'C: local drive_c\nS: local swap free=100M\n' >"$work/prefix/drives"
  tool setinipath "$ini"
  tool write "$ini" LoggingOn=0 DisplayMode=110 "${@:2}"
}

# Stop on an empty log keeps only the dated line; Start brings a hidden
# log window back and writes a change record at once; Stop on a log with
# lines adds an empty line before the dated one. The submenu follows.
logging_case start_stop
run 'clock 2024-12-21 14:05:00
wait 2100
command 100 132
print text 257/client
command 100 139
command 100 131
print text 257/client
menu 100 205
wait 5000
command 100 132
print text 257/client
menu 100 205'
expect_status 0
expect_transcript <<'EOF2'
+0 window 100 shown
+0 drawn 100
+2000 window 257 shown
+2000 drawn 257
+2000 text 100 "  0 KB Swap 12/21 14:05  "
+2100 text 257/client "12/21 14:05:02  Logging stopped."
+2100 window 257 hidden
+2100 window 257 shown
+2100 text 257/client "12/21 14:05:02  Logging stopped.\n\n12/21 14:05:02  Swap size  :      0 KB \n                Free space :102.400 KB "
+2100 menu 100 205
+2100 item 131 "~Start" disabled
+2100 item 132 "S~top"
+2100 item 139 "~Hide Window"
+2100 item 136 "S~how Window" disabled
+7100 text 257/client "12/21 14:05:02  Logging stopped.\n\n12/21 14:05:02  Swap size  :      0 KB \n                Free space :102.400 KB \n\n12/21 14:05:07  Logging stopped."
+7100 menu 100 205
+7100 item 131 "~Start"
+7100 item 132 "S~top" disabled
+7100 item 139 "~Hide Window"
+7100 item 136 "S~how Window" disabled
EOF2

# Hide, then Show: the log window comes back where it was, as it was. By
# the keyboard, where both items have the letter h: it reaches the one of
# the two that is enabled.
logging_case hide_show
run "wait 2100
shot screen $work/before.png
key 100 Shift+F10
key 1000 l h
menu 100 205
shot screen $work/hidden.png
key 100 Shift+F10
key 1000 l h
shot screen $work/after.png"
expect_status 0
grep -q '^+2100 item 136 "S~how Window"$' "$work/transcript" || fail "Show Window is not enabled while the log is hidden"
grep -q '^+2100 item 139 "~Hide Window" disabled$' "$work/transcript" || fail "Hide Window is enabled while the log is hidden"
cmp -s "$work/before.png" "$work/hidden.png" && fail "Hide left the screen as it was"
cmp -s "$work/before.png" "$work/after.png" || fail "Show did not bring the log window back as it was"

# Show on a minimized log window restores it; so does an analysis command,
# which also shows a hidden one (its report goes there).
logging_case minimized
run 'wait 2100
command 100 136
wait 100
command 100 1003' /M
expect_status 0
[[ $(grep -c 'window 257 restored' "$work/transcript") == 1 ]] || fail "Show did not restore the minimized log window once"
logging_case analysis_minimized
run 'wait 2100
command 100 1004
print text 257' /M
grep -q 'window 257 restored' "$work/transcript" || fail "an analysis command left the log window minimized"
logging_case analysis_hidden LogVisible=0
run 'wait 2100
command 100 1005
menu 100 205'
grep -q '^+2100 window 257 shown$' "$work/transcript" || fail "an analysis command left the log window hidden"
grep -q '^+2100 item 136 "S~how Window" disabled$' "$work/transcript" || fail "the log shown by an analysis command is not marked visible"

# Commands before the log window exists (the first tick makes it) do no
# harm; Start has the window made visible and writes the first record.
logging_case before_the_log LogVisible=0
run 'command 100 139
command 100 136
command 100 132
command 100 1003
command 100 131
wait 0
print text 257/client'
expect_status 0
grep -q '^+0 window 257 shown$' "$work/transcript" || fail "Start before the log window did not have it shown"
grep -q '^+0 text 257/client ".*Swap size  :' "$work/transcript" || fail "Start before the log window wrote no change record"

finish
