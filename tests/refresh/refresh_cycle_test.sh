#!/usr/bin/env bash
# The refresh cycle: the timer schedule, the measurements, the beeps, the
# change records, the extremes line and the low-space alert.
source "$(dirname "$0")/lib.sh"

# The early timer brings the first refresh at 2 s, then every 5 s; the
# first figure neither beeps nor is it a change, but it is recorded; the
# alternating title starts with the swap size.
new_case first_refresh
run 'wait 15000
print text 257/client'
expect_transcript <<'EOF'
+0 window 100 shown
+0 drawn 100
+2000 window 257 shown
+2000 drawn 257
+2000 text 100 " 20.480 KB Swap 12/21 14:05  "
+5000 text 100 "102.400 KB Free 12/21 14:05  "
+10000 text 100 " 20.480 KB Swap 12/21 14:05  "
+15000 text 100 "102.400 KB Free 12/21 14:05  "
+15000 text 257/client "12/21 14:05:02  Swap size  : 20.480 KB \n                Free space :102.400 KB "
EOF

# A period of 2 s or less has no early timer: the first refresh comes
# after one period.
new_case short_period
record RefreshInterval=2000 DisplayMode=110 ShowClock=1 ShowSeconds=1 ShowDate=0
run 'wait 4500'
expect_lines '^\+[0-9]+ text 100 ' <<'EOF'
+2000 text 100 " 20.480 KB Swap 14:05:02  "
+4000 text 100 " 20.480 KB Swap 14:05:04  "
EOF
new_case one_second
record DisplayMode=110 ShowClock=1 ShowSeconds=1 ShowDate=0
run 'wait 2000' '/T:1'
expect_lines '^\+[0-9]+ text 100 ' <<'EOF'
+1000 text 100 " 20.480 KB Swap 14:05:01  "
+2000 text 100 " 20.480 KB Swap 14:05:02  "
EOF

# Growing beeps low then high, shrinking high then low; each change is
# recorded and the extremes line follows the largest and smallest size.
new_case grow_and_shrink
record DisplayMode=110 ShowDate=0 ShowClock=0
run 'wait 2000
print text 257/0
host swap 31457280
wait 3000
print text 257/0
host swap 10485760
wait 5000
print text 257/0
wait 5000
print text 257/0
print text 257/client'
expect_lines 'beep|257/' <<'EOF'
+2000 text 257/0 "SwapMax = 20.480 KB at 14:05:02   SwapMin = 20.480 KB at 14:05:02  "
+5000 beep 1760 100
+5100 beep 3520 100
+5200 text 257/0 "SwapMax = 30.720 KB at 14:05:05   SwapMin = 20.480 KB at 14:05:02  "
+10000 beep 3520 100
+10100 beep 1760 100
+10200 text 257/0 "SwapMax = 30.720 KB at 14:05:05   SwapMin = 10.240 KB at 14:05:10  "
+15200 text 257/0 "SwapMax = 30.720 KB at 14:05:05   SwapMin = 10.240 KB at 14:05:15  "
+15200 text 257/client "12/21 14:05:02  Swap size  : 20.480 KB \n                Free space :102.400 KB \n\n12/21 14:05:05  Swap size  : 30.720 KB \n                Free space : 92.160 KB \n\n12/21 14:05:10  Swap size  : 10.240 KB \n                Free space :112.640 KB "
EOF

# Without BeepOnChange the change is silent but still recorded; with
# logging off nothing is recorded.
new_case beep_off
record BeepOnChange=0 DisplayMode=110
run 'wait 2000
host swap 31457280
wait 3000
print text 257/client'
expect_lines 'beep|257/client' <<'EOF'
+5000 text 257/client "12/21 14:05:02  Swap size  : 20.480 KB \n                Free space :102.400 KB \n\n12/21 14:05:05  Swap size  : 30.720 KB \n                Free space : 92.160 KB "
EOF
new_case logging_off
record LoggingOn=0 DisplayMode=110
run 'wait 2000
host swap 31457280
wait 3000
print text 257/client'
expect_lines 'beep|257/client' <<'EOF'
+5000 beep 1760 100
+5100 beep 3520 100
+5200 text 257/client ""
EOF

# A swap file that is not where CONFIG.SYS says: size 0, no beep, no record.
new_case no_swap_file
printf 'SWAPPATH=C:\\NOWHERE 2048\r\n' >"$work/prefix/drive_c/CONFIG.SYS"
record DisplayMode=133 ShowDate=0 ShowClock=0
run 'wait 5000
print text 257/client'
expect_lines 'beep|text' <<'EOF'
+2000 text 100 "  0 KB /102.400 KB "
+5000 text 257/client ""
EOF

# Past 4 GiB the title shows the real free space, not a capped 32-bit one.
new_case large_disk
record DisplayMode=111 ShowDate=0 ShowClock=0
run 'host free S 5497558138880
wait 2000'
expect_lines 'text 100' <<'EOF'
+2000 text 100 "  5.368.709.120 KB Free "
EOF

# Free space exactly at the limit: the alert beeps at every refresh and
# turns the title bar red once; the first refresh above it ends both.
new_case alert
record FreeSpaceLimit=104857600 DisplayMode=111 ShowDate=0 ShowClock=0
run 'wait 2000
shot 100 alert.png
wait 3000
host free S 104858624
wait 5000
shot 100 normal.png'
expect_lines 'beep|text 100' <<'EOF'
+2000 text 100 "102.400 KB Free "
+2000 beep 1760 100
+2100 beep 3520 100
+2200 beep 1760 100
+2300 beep 3520 100
+5000 beep 1760 100
+5100 beep 3520 100
+5200 beep 1760 100
+5300 beep 3520 100
+10000 text 100 "102.401 KB Free "
EOF
# The monitor is the active window here: red, and the system's navy after.
png alert.png count 0 0 144 22 FF0000 1500 count 0 0 144 22 000080 0
png normal.png count 0 0 144 22 000080 1500 count 0 0 144 22 FF0000 0

finish
