#!/usr/bin/env bash
# The settings dialog from the monitor's pop-up menu: what Ok takes from
# its fields and boxes, what its radio buttons preview, and what Cancel and
# the program's end put back.
source "$(dirname "$0")/lib.sh"

# The refresh time: 0 and nothing give 1 s, past 65 (and -1) 65 s. A changed
# period restarts the timer from Ok (3 s), an unchanged one keeps its beat
# (5 s); the refresh Ok posts comes at once either way.
one_second='+2000 text 100 " 20.480 KB Swap 14:05:02  "
+3000 text 100 " 20.480 KB Swap 14:05:03  "
+4000 text 100 " 20.480 KB Swap 14:05:04  "
+5000 text 100 " 20.480 KB Swap 14:05:05  "'
long_period='+2000 text 100 " 20.480 KB Swap 14:05:02  "
+3000 text 100 " 20.480 KB Swap 14:05:03  "'
unchanged='+2000 text 100 " 20.480 KB Swap 14:05:02  "
+3000 text 100 " 20.480 KB Swap 14:05:03  "
+5000 text 100 " 20.480 KB Swap 14:05:05  "'
for entry in 0 "" 99 -1 5; do
  case "$entry" in
    0 | "") lines=$one_second stored=1000 ;;
    5) lines=$unchanged stored=5000 ;;
    *) lines=$long_period stored=65000 ;;
  esac
  new_case "refresh_entry_${entry:-empty}"
  record DisplayMode=110 ShowDate=0 ShowSeconds=1
  run "wait 3000
command 100 1001
set 101/106 \"$entry\"
press 101/1
wait 2500
quit"
  expect_lines '^\+[0-9]+ text 100 ' <<<"$lines"
  expect_stored "RefreshInterval=$stored"
done

# The separator: Cancel keeps the old one, an empty one becomes a blank.
new_case separator
record DisplayMode=110 ShowDate=0 ShowClock=0
run 'wait 2000
command 100 1001
set 101/119 ","
press 101/2
print text 100
command 100 1001
set 101/119 ""
press 101/1
wait 0
command 100 1001
print text 101/119
press 101/2
print text 100'
expect_lines 'text 10' <<'END'
+2000 text 100 " 20.480 KB Swap "
+2000 text 100 " 20.480 KB Swap "
+2000 text 100 " 20 480 KB Swap "
+2000 text 101/119 " "
+2000 text 100 " 20 480 KB Swap "
END

# "Display local drives only" and "Show seconds" go with their parent box:
# off and unticked while it is off, unticked by every click on it; Ok then
# stores them off.
new_case dependent_boxes
record ShowDrives=0 ShowClock=0 LocalDrivesOnly=1 ShowSeconds=1 DisplayMode=110
run 'wait 2000
command 100 1001
print state 101/126
print state 101/147
check 101/125 on
print state 101/126
check 101/126 on
check 101/125 off
print state 101/126
check 101/125 on
print state 101/126
check 101/146 on
check 101/147 on
check 101/146 off
print state 101/147
check 101/146 on
print state 101/147
check 101/125 off
check 101/146 off
press 101/1
quit'
expect_lines '^\+[0-9]+ state ' <<'END'
+2000 state 101/126 unchecked disabled
+2000 state 101/147 unchecked disabled
+2000 state 101/126 unchecked enabled
+2000 state 101/126 unchecked disabled
+2000 state 101/126 unchecked enabled
+2000 state 101/147 unchecked disabled
+2000 state 101/147 unchecked enabled
END
expect_stored LocalDrivesOnly=0 ShowSeconds=0 ShowDrives=0 ShowClock=0

# MB shows in the title while the dialog is open; Cancel brings KB back.
new_case unit_preview
record DisplayMode=110 ShowDate=0 ShowClock=0
run 'wait 2000
command 100 1001
check 101/115 on
wait 0
press 101/2
wait 0
quit'
expect_lines 'text 100' <<'END'
+2000 text 100 " 20.480 KB Swap "
+2000 text 100 " 20 MB Swap "
+2000 text 100 " 20.480 KB Swap "
END
expect_stored TitleUnit=114

# The drive list switched on from the dialog moves the window as a double
# click does: the window of two drives keeps its bottom edge (screen rows
# 418 to 467), or with FixTitleBar its title bar (rows 446 to 467) and the
# list hangs below.
for fixed in 0 1; do
  new_case "drive_list_fixed_$fixed"
  record MonitorX=700 MonitorY=300 TitleAnchorY=300 ShowDrives=0 FixTitleBar=$fixed DisplayMode=110 ShowDate=0
  run 'wait 2000
shot screen hidden.png
command 100 1001
check 101/125 on
press 101/1
wait 0
shot screen shown.png'
  png hidden.png pixel 890 450 000080 pixel 890 425 FFFFFF pixel 890 480 FFFFFF
  if [[ $fixed == 0 ]]; then
    png shown.png pixel 890 425 00FFFF pixel 890 460 00FFFF pixel 890 480 FFFFFF
  else
    png shown.png pixel 890 450 00FFFF pixel 890 480 00FFFF pixel 890 425 FFFFFF
  fi
done

# The free-space limit reads back as it was stored, past 2 GiB too; a
# larger entry stops at the largest limit, a negative one wraps.
for pair in "=3000000000" "5000000000=4294967295" "-1=4294967295" "-1294967296=3000000000"; do
  entry=${pair%%=*} want=${pair#*=}
  new_case "limit_${entry:-unedited}"
  record FreeSpaceLimit=3000000000 DisplayMode=110
  edit=
  [[ -n "$entry" ]] && edit="set 101/156 \"$entry\""
  run "wait 2000
command 100 1001
print text 101/156
$edit
press 101/1
quit"
  expect_lines 'text 101/156' <<<'+2400 text 101/156 "3000000000"'  # after the alert's beeps
  expect_stored "FreeSpaceLimit=$want"
done

# Without the help file the Help button and F1 show the message, and the
# dialog stays open. (The build puts a copy beside the program: hidden.)
new_case help_unavailable
export OS2HOST_HELP_BESIDE_EXE=0
run 'wait 2000
command 100 1001
press 101/108
answer OK
key 101/106 F1
answer OK
print text 101/106
press 101/2'
unset OS2HOST_HELP_BESIDE_EXE
expect_lines 'msgbox|text 101' <<'END'
+2000 msgbox 0 "Tarnvik v2.20" "Sorry, could not find TARNVIK2.HLP in any directory of the HELP environment variable." OK error
+2000 msgbox 0 "Tarnvik v2.20" "Sorry, could not find TARNVIK2.HLP in any directory of the HELP environment variable." OK error
+2000 text 101/106 "5"
END

# The program ending while the dialog is open keeps the settings it had:
# neither the previews nor the fields are saved.
new_case end_while_open
record DisplayMode=110
run 'wait 2000
command 100 1001
check 101/115 on
check 101/123 on
check 101/133 on
set 101/106 "9"
check 101/102 off
quit'
expect_stored TitleUnit=114 RefreshAction=121 DisplayMode=110 RefreshInterval=5000 BeepOnChange=1

# The keyboard alone: the focus starts on the first box, Tab goes from group
# to group (onto the checked radio button), arrows choose within a group,
# Enter is Ok. The drive dialog likewise.
new_case keyboard
record DisplayMode=110 ShowDate=0
run 'wait 2000
command 100 1001
key 101/102 Space
key dialog Tab Tab Down Tab Down Down Down Tab
key 101/125 Space
key dialog Tab Tab Tab Tab Tab
key 101/106 Backspace "9"
key dialog Enter
command 100 153
key dialog Tab
key 300/302 Space
key dialog Enter
quit'
expect_stored BeepOnChange=0 RefreshAction=122 DisplayMode=133 ShowDrives=0 RefreshInterval=9000 ExcludedDrives=8

finish
