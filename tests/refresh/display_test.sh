#!/usr/bin/env bash
# The title bar and the drive list: the window's width and height, where it
# stays when the list changes, the mouse on it.
#
# The monitor font is 8 x 14 pixels here and the title bar 22 pixels high,
# so a window of N listed drives is 22 + 14 N pixels high and a title of L
# characters makes it 8 (L + 2) pixels wide.
source "$(dirname "$0")/lib.sh"

# A shorter title does not shrink the window.
new_case title_never_shrinks
record DisplayMode=110 ShowDate=0 ShowClock=0 ShowDrives=0
run 'host swap 1126645760 2000000000
wait 2000
shot 100 long.png
host swap 10485760
wait 3000
shot 100 short.png'
expect_lines 'text 100' <<'EOF'
+2000 text 100 "  1.100.240 KB Swap "
+5200 text 100 " 10.240 KB Swap "
EOF
png long.png size 176 22
png short.png size 176 22

# The list shows the fixed disks and, with LocalDrivesOnly off, the remote
# ones; never an excluded, removable, empty or pseudo drive. Past 4 GiB the
# column widens for the longer numbers.
drives_map() {
  printf '%s\n' "C: local drive_c free=100M total=1G" \
    "D: remote $(dir nas) free=2G total=4G" \
    "E: removable $(dir cdrom)" \
    "F: local $(dir f) free=1M total=2M" \
    "G: notready" \
    "H: pseudo $(dir pipe)" \
    "T: local $(dir big) free=5T total=8T" \
    "S: swap used=20M total=120M" >"$work/prefix/drives"
}
new_case local_drives_only
drives_map
record ExcludedDrives=32 DisplayMode=110 ShowDate=0 ShowClock=0  # F: excluded
run 'wait 2000
shot 100 list.png'
# C:, S: and T:; "5.368.709.120 KB" has three groups: (3 + 1) x 4 + 12 = 28
# characters, more than the title's 16 + 2.
png list.png size 224 64
new_case remote_drives
drives_map
record ExcludedDrives=32 DisplayMode=110 ShowDate=0 ShowClock=0 LocalDrivesOnly=0
run 'wait 2000
shot 100 list.png'
png list.png size 224 78 count 0 22 224 78 0000FF 300

# A remote drive whose every query hangs: the refresh keeps its time and
# lists the others.
new_case hanging_remote
printf '%s\n' "C: local drive_c free=100M total=1G" "D: remote $(dir nas) free=2G delay=60000" \
  "S: swap used=20M total=120M" >"$work/prefix/drives"
record LocalDrivesOnly=0 DisplayMode=110 ShowDate=0
run 'wait 10000
shot 100 list.png'
expect_lines 'text 100' <<'EOF'
+2000 text 100 " 20.480 KB Swap 14:05  "
EOF
png list.png size 200 50

# A double click shows or hides the list. With FixTitleBar off the bottom
# edge stays (screen rows 418 to 467 hold the window of two drives whose
# bottom is at y 300); with it on the title bar stays. The window is put
# right of the log window.
new_case double_click_bottom_stays
record MonitorX=700 MonitorY=300 DisplayMode=110 ShowDate=0
run 'wait 2000
shot screen shown.png
click 100 20 40 double
wait 0
shot screen hidden.png
click 100 20 10 double
wait 0
shot screen again.png'
png shown.png pixel 800 425 000080 pixel 800 460 00FFFF
png hidden.png pixel 800 425 FFFFFF pixel 800 450 000080 pixel 800 466 000080
png again.png pixel 800 425 000080 pixel 800 460 00FFFF
new_case double_click_title_stays
record MonitorX=700 MonitorY=300 TitleAnchorY=300 FixTitleBar=1 DisplayMode=110 ShowDate=0
run 'wait 2000
shot screen shown.png
click 100 20 40 double
wait 0
shot screen hidden.png'
png shown.png pixel 800 450 000080 pixel 800 480 00FFFF
png hidden.png pixel 800 450 000080 pixel 800 480 FFFFFF

# Double clicking the list itself acts like the title bar.
new_case double_click_on_list
run 'wait 2000
click 100 20 5 double
wait 0
shot 100 hidden.png'
png hidden.png size 248 22

# Button 2 opens the pop-up menu, but not before the first refresh; over the
# list it acts as on the title bar.
new_case popup
run 'click 100 20 10 button2
wait 2000
click 100 20 5 button2
wait 0'
expect_lines 'window 1000' <<'EOF'
+2000 window 1000 shown
EOF

# A dragged window stays where it was dropped when the next refresh lays
# it out again.
new_case drag
record DisplayMode=110 ShowDate=0 ShowDrives=0
run 'wait 2000
drag 100 20 10 120 110
host swap 1126645760 2000000000
wait 3000
shot screen moved.png'
expect_lines 'text 100' <<'EOF'
+2000 text 100 " 20.480 KB Swap 14:05  "
+5200 text 100 "  1.100.240 KB Swap 14:05  "
EOF
# Moved 100 right and 100 up from (0, 0), and 8 characters wider.
png moved.png pixel 50 650 FFFFFF pixel 150 650 000080 pixel 310 650 000080 pixel 150 760 FFFFFF

# Dragging the list moves the window as the title bar does; hidden then, the
# list leaves the bottom edge where it was dropped (screen row 667).
new_case drag_on_list
record DisplayMode=110 ShowDate=0
run 'wait 2000
drag 100 20 5 120 105
click 100 20 40 double
wait 0
shot screen hidden.png'
png hidden.png pixel 150 650 000080 pixel 150 665 000080 pixel 150 668 FFFFFF pixel 150 644 FFFFFF

# The refresh action: Move to top raises the monitor over the log window
# that its first tick opened on top of it; None leaves it under; Keep
# visible raises it only when no part of it shows. The alert raises it
# whatever the action. The log window covers screen columns 52 to 664 and
# rows 38 to 497.
zorder_case() {
  new_case "$1"
  record DisplayMode=110 ShowDate=0 ShowDrives=0 MonitorY=400 "${@:2}"
  run 'wait 2000
shot screen screen.png'
}
zorder_case move_to_top RefreshAction=121 MonitorX=200
png screen.png count 200 346 400 368 000080 1000
zorder_case none RefreshAction=123 MonitorX=200
png screen.png count 200 346 400 368 000080 0
zorder_case keep_visible_covered RefreshAction=122 MonitorX=200
png screen.png count 200 346 400 368 000080 1000
zorder_case keep_visible_showing RefreshAction=122 MonitorX=600
png screen.png count 600 346 664 368 000080 0 count 665 346 800 368 000080 500
zorder_case alert_raises RefreshAction=123 MonitorX=200 FreeSpaceLimit=200000000
png screen.png count 200 346 400 368 FF0000 1000

# Figures of the list that change repaint only their characters: the list
# then looks exactly as in a run that showed those figures from its start.
list_case() {
  new_case "$1"
  printf '%s\n' "C: local drive_c free=$2 total=1G" "D: local $(dir d) free=$3 total=4G" \
    "S: swap used=20M total=120M" >"$work/prefix/drives"
  record DisplayMode=110 ShowDate=0 ShowClock=0
}
list_case changed_figures 100M 2G
run 'wait 2000
host free C 104858624
host free D 2147478528
wait 5000
shot 100 partial.png'
partial=$work/partial.png
list_case whole_figures 104858624 2147478528
run 'wait 2000
shot 100 whole.png'
cmp -s "$partial" "$work/whole.png" || fail "the list repainted in part differs from one painted whole"

finish
