#!/usr/bin/env bash
# The colour and drive filtering dialogs from the monitor's pop-up menu:
# the sample and the title bar in the colours chosen, what Cancel and the
# low-space alert leave, and the drives left out of the list.
source "$(dirname "$0")/lib.sh"

blue=0000FF cyan=00FFFF yellow=FFFF00 darkred=800000

# The defaults, blue on cyan: the list opens on Blue, Background selects
# Cyan, Yellow then changes only the sample's background, and Ok gives blue
# text on a yellow title bar.
new_case colors_defaults
record DisplayMode=110 ShowDate=0 ShowDrives=0
run 'wait 2000
command 100 145
print state 200/203
check 200/202 on
print state 200/203
select 200/203 7
shot 200/204 sample.png
press 200/1
wait 0
shot 100 title.png
quit'
expect_lines 'state' <<'END'
+2000 state 200/203 selected 2 enabled
+2000 state 200/203 selected 6 enabled
END
png sample.png count 0 0 20 20 $yellow 400 count 0 0 140 60 $blue 40
png title.png count 0 0 120 22 $yellow 1000 count 0 0 120 22 $blue 40 none 0 0 120 22 $cyan
expect_stored TitleForeColor=1 TitleBackColor=6

# Cancel after several tries: the title bar and the record keep the colours
# of the moment the dialog opened.
new_case colors_cancel
record DisplayMode=110 ShowDate=0 ShowDrives=0
run 'wait 2000
command 100 145
select 200/203 3
check 200/202 on
select 200/203 7
select 200/203 1
check 200/201 on
select 200/203 0
press 200/2
wait 0
shot 100 title.png
quit'
png title.png count 0 0 120 22 $cyan 1000 count 0 0 120 22 $blue 40
expect_stored TitleForeColor=1 TitleBackColor=5

# The drive list paints in the background colour being tried when a
# refresh redraws a row meanwhile; after Cancel it is repainted in the old.
new_case colors_cancel_repaints_list
record DisplayMode=110 ShowDate=0
run 'wait 2000
command 100 145
check 200/202 on
select 200/203 7
host free C 52428800
wait 5000
shot 100 trying.png
press 200/2
wait 0
shot 100 after.png'
png trying.png count 0 22 200 50 $yellow 400
png after.png none 0 22 200 50 $yellow count 0 22 200 50 $cyan 400

# A stored text colour the list does not offer (7) selects no row, and
# switching the mode back and forth and Ok keep it.
new_case colors_not_in_table
record TitleForeColor=7 DisplayMode=110
run 'wait 2000
command 100 145
print state 200/203
check 200/202 on
print state 200/203
check 200/201 on
print state 200/203
press 200/1
quit'
expect_lines 'state' <<'END'
+2000 state 200/203 selected none enabled
+2000 state 200/203 selected 6 enabled
+2000 state 200/203 selected none enabled
END
expect_stored TitleForeColor=7 TitleBackColor=5

# During the low-space alert the title bar stays red after Ok; the user's
# new colours come when the free space rises again.
new_case colors_during_alert
record FreeSpaceLimit=200000000 AlertBeep=0 DisplayMode=110 ShowDate=0 ShowDrives=0
run 'wait 2000
command 100 145
select 200/203 7
press 200/1
wait 0
shot 100 alert.png
host free S 524288000
wait 5000
shot 100 after.png'
png alert.png count 0 0 120 22 $darkred 1000 none 0 0 120 22 $yellow
png after.png count 0 0 120 22 $cyan 1000 count 0 0 120 22 $yellow 40

# The program ending while the dialog is open keeps the colours it had.
new_case colors_end_while_open
record DisplayMode=110
run 'wait 2000
command 100 145
select 200/203 7
check 200/202 on
select 200/203 0
quit'
expect_stored TitleForeColor=1 TitleBackColor=5

# Four drives listed, C:, D:, S: and Z:: the window is 22 + 4 x 14 pixels
# high; two drives fewer take 28 pixels off.
four_drives() {
  printf '%s\n' "C: local drive_c free=100M total=1G" "D: local $(dir d) free=50M total=1G" \
    "Z: local $(dir z) free=70M total=1G" "S: swap used=20M total=120M" >"$work/prefix/drives"
}

# D and Z left out: gone at the next refresh, not before.
new_case drives_excluded
four_drives
record DisplayMode=110 ShowDate=0
run 'wait 2000
shot 100 before.png
command 100 153
check 300/302 on
check 300/324 on
press 300/1
wait 0
shot 100 same.png
wait 3000
shot 100 after.png
quit'
png before.png size 200 78
png same.png size 200 78
png after.png size 200 50
expect_stored ExcludedDrives=$(((1 << 3) | (1 << 25)))

# Cancel after ticking them changes nothing.
new_case drives_cancel
four_drives
record DisplayMode=110 ShowDate=0
run 'wait 2000
command 100 153
check 300/302 on
check 300/324 on
press 300/2
wait 3000
shot 100 after.png
quit'
png after.png size 200 78
expect_stored ExcludedDrives=0

# A drive no longer left out comes back; a double click on a box leaves the
# stored flag as the box shows it.
new_case drives_back
four_drives
record DisplayMode=110 ShowDate=0 ExcludedDrives=$((1 << 3))
run 'wait 2000
shot 100 before.png
command 100 153
print state 300/302
check 300/302 off
click 300/303 5 5
click 300/324 5 5 double
print state 300/303
print state 300/324
press 300/1
wait 3000
shot 100 after.png
quit'
expect_lines 'state' <<'END'
+2000 state 300/302 checked enabled
+2000 state 300/303 checked enabled
+2000 state 300/324 unchecked enabled
END
png before.png size 200 64
png after.png size 200 78
expect_stored ExcludedDrives=$((1 << 4))

finish
