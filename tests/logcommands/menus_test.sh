#!/usr/bin/env bash
# The log window's menus follow the settings each time they open, also
# after a key changed them: Start/Stop Logging (F6, F7), Show Extrema (F2
# and a double click), Auto Scroll (F8), the unit and Rounded, and Hide
# (F9). The analysis menu without the extension's package apologises at
# every opening.
source "$(dirname "$0")/../refresh/lib.sh"

new_case menus
run 'wait 2100
key 257 F7
menu 257 134
print text 257/client
key 257 F6
menu 257 134
key 257 F2 F8
menu 257 135
click 257/client 50 50 button1 double
wait 10
menu 257 135
command 257 116
command 257 155
menu 257 325
host swap 31457280
wait 5000
print text 257/client
key 257 F9
quit'
expect_lines 'item 13[12]|item 1(54|40)|item 11[456]|item 155|257/client|window 257' <<'EOF2'
+2000 window 257 shown
+2100 item 131 "~Start Logging	F6"
+2100 item 132 "Sto~p Logging	F7" disabled
+2100 text 257/client "12/21 14:05:02  Swap size  : 20.480 KB \n                Free space :102.400 KB \n\n12/21 14:05:02  Logging stopped."
+2100 item 131 "~Start Logging	F6" disabled
+2100 item 132 "Sto~p Logging	F7"
+2100 item 154 "S~how Extrema	F2"
+2100 item 140 "~Auto Scroll	F8"
+2110 item 154 "S~how Extrema	F2" checked
+2110 item 140 "~Auto Scroll	F8"
+2110 item 116 "~Byte" checked
+2110 item 114 "~KB"
+2110 item 115 "~MB"
+2110 item 155 "~Rounded" checked
+7110 text 257/client "12/21 14:05:02  Swap size  : 20.480 KB \n                Free space :102.400 KB \n\n12/21 14:05:02  Logging stopped.\n\n12/21 14:05:02  Swap size  : 20.480 KB \n                Free space :102.400 KB \n\n12/21 14:05:05  Swap size  : 31.457.280 \n                Free space : 94.371.840 "
+7110 window 257 hidden
+7110 window 257 destroyed
EOF2

# With the extension ready (BRENLOCK and the engine beside the program),
# "~Miravel2" opens with its analyses and no apology (the apology of a
# library that is not ready is the extension tests' binding_no_init); with
# /N it is not there at all.
new_case analysis
run 'wait 2100
menu 257 1002
quit'
expect_lines 'msgbox|menu 257|item 100[3-6]' <<'EOF2'
+2100 menu 257 1002
+2100 item 1003 "~SWAPPER.DAT analysis	Ctrl+S"
+2100 item 1004 "~Memory analysis	Ctrl+M"
+2100 item 1005 "~Process analysis	Ctrl+P"
+2100 item 1006 "~Working Set" submenu
EOF2
new_case analysis_off
printf 'wait 2100\nmenu 257 1002\nquit\n' >"$work/case.script"
host_env OS2HOST_DRIVER=headless OS2HOST_SCRIPT="$work/case.script" OS2HOST_TRANSCRIPT="$work/transcript" \
  timeout 60 "$TARNVIK2" '/I:C:\' /N >/dev/null 2>&1 || true
grep -q 'error 2: the menu of 257 has no submenu 1002' "$work/transcript" || fail "a \"~Miravel2\" menu with /N"
grep -q 'msgbox' "$work/transcript" && fail "an apology with /N"

finish
