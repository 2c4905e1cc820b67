#!/usr/bin/env bash
# Finding SWAPPER.DAT, and the start-ups that end before any window exists.
source "$(dirname "$0")/lib.sh"

# C: is a drive without CONFIG.SYS: the program warns and ends.
new_case no_config_sys
mkdir -p "$work/prefix/empty_c"
printf 'C: local empty_c\nS: local swap\n' >"$work/prefix/drives"
run 'answer OK'
expect_status 0
expect_transcript <<'EOF2'
+0 msgbox 0 "Tarnvik v2.20" "Could not open CONFIG.SYS" OK warning
EOF2

# A directory, or a FIFO that nobody writes to, where CONFIG.SYS should be
# is no CONFIG.SYS: the same warning, at once.
for kind in directory fifo; do
  new_case "config_sys_is_a_$kind"
  rm -f "$work/prefix/drive_c/CONFIG.SYS"
  if [[ $kind == directory ]]; then mkdir "$work/prefix/drive_c/CONFIG.SYS"; else mkfifo "$work/prefix/drive_c/CONFIG.SYS"; fi
  run 'answer OK'
  expect_status 0
  expect_transcript <<'EOF2'
+0 msgbox 0 "Tarnvik v2.20" "Could not open CONFIG.SYS" OK warning
EOF2
done

# Comments, a statement without "=" and no DPATH: there is no usable
# SWAPPATH statement.
new_case no_swappath
config_sys '  rem SWAPPATH=D:\\\nREMARK SWAPPATH=D:\\\nSWAPPATH D:\\PAGE\nSET HELP=C:\\OS2\\HELP\n'
run 'answer OK'
expect_status 0
expect_transcript <<'EOF2'
+0 msgbox 0 "Tarnvik v2.20" "No SWAPPATH statement found in CONFIG.SYS.\nUse /P: parameter or put the directory for\nSWAPPER.DAT in DPATH list.\n" OK error
EOF2

# /P: with the file there: CONFIG.SYS is never needed.
new_case slash_p_found
config_sys 'SET HELP=C:\\OS2\\HELP\n'
mkdir -p "$work/prefix/drive_c/SWAP"
: >"$work/prefix/drive_c/SWAP/SWAPPER.DAT"
run 'print text 100' '/P:C:\SWAP' '/I:C:\'
expect_status 0
expect_transcript <<'EOF2'
+0 window 100 shown
+0 drawn 100
+0 text 100 "Tarnvik v2.20"
EOF2

# /P: where the file is not: CONFIG.SYS is consulted, and has no statement.
new_case slash_p_missing
config_sys 'SET HELP=C:\\OS2\\HELP\n'
run 'answer OK' '/P:C:\NOWHERE\'
expect_status 0
expect_transcript <<'EOF2'
+0 msgbox 0 "Tarnvik v2.20" "No SWAPPATH statement found in CONFIG.SYS.\nUse /P: parameter or put the directory for\nSWAPPER.DAT in DPATH list.\n" OK error
EOF2

# Along DPATH (a SET statement of CONFIG.SYS) without any SWAPPATH.
new_case dpath
config_sys 'SET DPATH=C:\\NOPE;C:\\PAGING\n'
mkdir -p "$work/prefix/drive_c/PAGING"
: >"$work/prefix/drive_c/PAGING/SWAPPER.DAT"
run 'print text 100' '/I:C:\'
expect_transcript <<'EOF2'
+0 window 100 shown
+0 drawn 100
+0 text 100 "Tarnvik v2.20"
EOF2

# A SWAPPATH directory without SWAPPER.DAT still starts the monitor.
new_case swappath_without_file
config_sys 'SWAPPATH = C:\\PAGE 2048\n'
run 'print text 100' '/I:C:\'
expect_transcript <<'EOF2'
+0 window 100 shown
+0 drawn 100
+0 text 100 "Tarnvik v2.20"
EOF2

# A bad option ends the program without a word, unless a '?' stands to
# its right; a /P: directory too long for the swap file path is refused.
new_case bad_option
run '' '/Q'
expect_status 0
expect_transcript </dev/null
run '' 'foo' '/I:C:\'
expect_transcript </dev/null

new_case too_long
long=$(printf 'C:\\%0260d' 0)
run 'answer OK' "/P:$long"
expect_transcript <<'EOF2'
+0 msgbox 0 "Tarnvik v2.20" "The directory given with /P: is too long.\nThe program will end." OK error
EOF2

finish
