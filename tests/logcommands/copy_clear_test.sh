#!/usr/bin/env bash
# Copy (Ctrl+Insert) puts the extremes line, one empty line and the log on
# the clipboard; Clear (Shift+Delete) asks, keeps everything on No and on
# Yes empties the log, resets the extremes and refreshes at once.
source "$(dirname "$0")/../refresh/lib.sh"

new_case copy
run 'wait 2100
host swap 31457280
wait 5000
key 257 ctrl+insert
quit'
expect_lines '^\+[0-9]+ clipboard' <<'EOF2'
+7100 clipboard "SwapMax = 30.720 KB at 14:05:05   SwapMin = 20.480 KB at 14:05:02  \n\n12/21 14:05:02  Swap size  : 20.480 KB \n                Free space :102.400 KB \n\n12/21 14:05:05  Swap size  : 30.720 KB \n                Free space : 92.160 KB \n"
EOF2

# No keeps the log; Yes empties it, and with logging on the refresh it
# asks for writes a change record first, under a new extremes line: after
# a swap of 6 GiB the minimum is the size measured (the change beeps, so
# the clock moves on).
new_case clear
run 'wait 2100
host swap 31457280
wait 5000
key 257 shift+delete
answer No
print text 257/client
host swap 6442450944 8589934592
key 257 shift+delete
answer Yes
print text 257/client
key 257 ctrl+insert
menu 257 142
quit'
expect_lines 'msgbox|257/client|clipboard|item 1' <<'EOF2'
+7100 msgbox 0 "Tarnvik v2.20" "Are you sure you want to clear window?" Yes|No|Help question
+7100 text 257/client "12/21 14:05:02  Swap size  : 20.480 KB \n                Free space :102.400 KB \n\n12/21 14:05:05  Swap size  : 30.720 KB \n                Free space : 92.160 KB "
+7100 msgbox 0 "Tarnvik v2.20" "Are you sure you want to clear window?" Yes|No|Help question
+7300 text 257/client "12/21 14:05:07  Swap size  :  6.291.456 KB \n                Free space :  2.097.152 KB "
+7300 clipboard "SwapMax =  6.291.456 KB at 14:05:07   SwapMin =  6.291.456 KB at 14:05:07  \n\n12/21 14:05:07  Swap size  :  6.291.456 KB \n                Free space :  2.097.152 KB \n"
+7300 item 137 "C~lear	Shift+Del"
+7300 item 143 "~Copy	Ctrl+Ins"
EOF2

# A Clear within the second of the last refresh: the refresh it asks for
# writes the same extremes line as before into the emptied bar.
new_case clear_same_second
run 'wait 2100
key 257 shift+delete
answer Yes
key 257 ctrl+insert
quit'
expect_lines '^\+[0-9]+ clipboard' <<'EOF2'
+2100 clipboard "SwapMax = 20.480 KB at 14:05:02   SwapMin = 20.480 KB at 14:05:02  \n\n12/21 14:05:02  Swap size  : 20.480 KB \n                Free space :102.400 KB \n"
EOF2

# With logging off the cleared log stays empty, and so do its menu items.
new_case clear_logging_off
run 'wait 2100
key 257 F7
key 257 shift+delete
answer Yes
print text 257/client
menu 257 142
quit'
expect_lines '257/client|item 1' <<'EOF2'
+2100 text 257/client ""
+2100 item 137 "C~lear	Shift+Del" disabled
+2100 item 143 "~Copy	Ctrl+Ins" disabled
EOF2

finish
