#!/usr/bin/env bash
# Where the profile is, and the settings record read at start and written
# at exit.
source "$(dirname "$0")/lib.sh"

ini='C:\OS2\TARNVIK2.INI'

# The first run asks for the directory, offering \OS2 of the boot drive;
# the choice is remembered, and the next run asks no more.
new_case first_run
run 'print text dialog/501
press dialog/1
quit'
expect_status 0
expect_transcript <<'EOF2'
+0 window 500 shown
+0 drawn 500
+0 text 500/501 "C:\\OS2"
+0 window 500 hidden
+0 window 500 destroyed
+0 window 100 shown
+0 drawn 100
+0 window 100 hidden
+0 window 100 destroyed
EOF2
expect_inipath "$ini"
grep -q '^IniPath = hex:' "$work/prefix/drive_c/OS2/OS2.INI" || fail "no IniPath in the user profile's text"
# The settings of a first start, as saved: the defaults of every field when
# no record was read.
first_start_defaults=(size=165 TitleForeColor=1 TitleBackColor=5 LoggingOn=1 ShowDrives=1 LocalDrivesOnly=1
  BeepOnChange=1 LogMinimized=0 AutoScroll=1 LogVisible=1 ShowDate=1 ShowClock=1 FixTitleBar=0 ShowSeconds=0
  ShowExtrema=1 WsStartImmediately=1 AlertBeep=1 RoundNumbers=0 RefreshAction=121 RefreshInterval=5000
  DisplayMode=112 TitleUnit=114 LogUnit=114 ExcludedDrives=0 FreeSpaceLimit=0 ThousandsSeparator=46
  LogFontFace='System Monospaced')
expect_stored "$ini" "${first_start_defaults[@]}"
shown=$(tool show "$ini")
[[ "$(sed -n 's/^TitleAnchorY=//p' <<<"$shown")" == "$(sed -n 's/^MonitorY=//p' <<<"$shown")" ]] ||
  fail "the anchor of a first start is not the window's y: $(tr '\n' ' ' <<<"$shown")"
run 'quit'
expect_transcript <<'EOF2'
+0 window 100 shown
+0 drawn 100
+0 window 100 hidden
+0 window 100 destroyed
EOF2
expect_stored "$ini" size=165

# What is typed is always a directory; Esc keeps the suggestion.
new_case dialog_entries
mkdir -p "$work/prefix/ddrive/DATA"
printf 'C: local drive_c\nD: local ddrive\nS: local swap\n' >"$work/prefix/drives"
for entry in 'D:\DATA|D:\DATA\TARNVIK2.INI' 'D:\DATA\|D:\DATA\TARNVIK2.INI' "|$ini"; do
  dir=${entry%%|*}
  run "set dialog/501 \"${dir//\\/\\\\}\"
press dialog/1
quit" /R
  expect_inipath "${entry#*|}"
  expect_stored "${entry#*|}" size=165
done
run 'set dialog/501 "D:\\DATA"
key dialog/501 Esc
quit' /R
expect_inipath "$ini"

# A directory whose profile path would pass 149 characters is refused and
# asked again.
new_case dialog_too_long
long=$(printf 'C:\\%0137d' 0)
run "set dialog/501 \"${long//\\/\\\\}\"
press dialog/1
answer OK
print text dialog/501
set dialog/501 \"C:\\\\\"
press dialog/1
quit"
expect_transcript <<EOF2
+0 window 500 shown
+0 drawn 500
+0 msgbox 0 "Tarnvik v2.20" "This directory is too long: the profile path, with \\\\TARNVIK2.INI,\nmay have at most 149 characters.\nPlease enter a shorter directory." OK warning
+0 text 500/501 "${long//\\/\\\\}"
+0 window 500 hidden
+0 window 500 destroyed
+0 window 100 shown
+0 drawn 100
+0 window 100 hidden
+0 window 100 destroyed
EOF2
expect_inipath 'C:\TARNVIK2.INI'

# A profile that cannot be opened: the user is told, nothing is remembered
# and nothing is saved.
new_case cannot_open
run 'set dialog/501 "Q:\\X"
press dialog/1
answer OK
quit'
expect_transcript <<'EOF2'
+0 window 500 shown
+0 drawn 500
+0 window 500 hidden
+0 window 500 destroyed
+0 msgbox 0 "Tarnvik v2.20" "Q:\\X\\TARNVIK2.INI: Unable to open this profile\nParameters will be reset to default\nvalues and won't be saved when exiting." OK error
+0 window 100 shown
+0 drawn 100
+0 window 100 hidden
+0 window 100 destroyed
EOF2
[[ $(tool inipath) == none ]] || fail "IniPath was written for a profile that did not open"

# A record of another size is from another version: a warning, the
# defaults, and a proper record at exit. /R ignores it without a word.
for size in 164 166; do
  new_case "wrong_size_$size"
  tool setinipath "$ini"
  tool raw "$ini" "$size"
  run 'answer OK
quit'
  expect_transcript <<'EOF2'
+0 msgbox 0 "Tarnvik v2.20" "Parameters were saved by a different version of TARNVIK2. They will be reset to default value." OK warning
+0 window 100 shown
+0 drawn 100
+0 window 100 hidden
+0 window 100 destroyed
EOF2
  expect_stored "$ini" size=165 RefreshInterval=5000
  tool raw "$ini" "$size"
  run 'press dialog/1
quit' /R
  grep -q msgbox "$work/transcript" && fail "/R warned about the stored record"
  expect_stored "$ini" size=165
done

# /R asks for the directory again and ignores the stored record.
new_case reset
tool setinipath "$ini"
tool write "$ini" RefreshInterval=9000 ShowDate=0 DisplayMode=110
run 'print text dialog/501
press dialog/1
quit' /R
grep -q '^+0 text 500/501 "C:\\\\OS2"$' "$work/transcript" || fail "/R did not ask for the directory"
expect_stored "$ini" RefreshInterval=5000 ShowDate=1 DisplayMode=112

# /I: with an empty directory is \OS2 on the boot drive, without a dialog,
# and it is remembered in place of the old path.
new_case empty_slash_i
tool setinipath 'C:\OTHER\TARNVIK2.INI'
run 'quit' '/I:'
expect_transcript <<'EOF2'
+0 window 100 shown
+0 drawn 100
+0 window 100 hidden
+0 window 100 destroyed
EOF2
expect_inipath "$ini"
expect_stored "$ini" size=165

# The command line over the stored values: /T: wins over the stored
# interval (and is saved), /M forces a minimized log; without them the
# stored values stay, and a stored interval of 0 means 5000 ms.
new_case command_line_over_record
tool setinipath "$ini"
tool write "$ini" RefreshInterval=9000 LogMinimized=0
run 'quit' '/T:30' '/M'
expect_stored "$ini" RefreshInterval=30000 LogMinimized=1
run 'quit'
expect_stored "$ini" RefreshInterval=30000 LogMinimized=1
tool write "$ini" RefreshInterval=0
run 'quit'
expect_stored "$ini" RefreshInterval=5000
run 'quit' '-t:0'
expect_stored "$ini" RefreshInterval=1000

# The window goes where it was left; only a fixed title bar keeps its own
# anchor, otherwise the anchor is the window's y.
new_case title_anchor
tool setinipath "$ini"
for fixed in '1 500' '0 300'; do
  tool write "$ini" MonitorX=40 MonitorY=300 TitleAnchorY=500 FixTitleBar="${fixed% *}"
  run 'quit'
  expect_stored "$ini" MonitorX=40 MonitorY=300 FixTitleBar="${fixed% *}" TitleAnchorY="${fixed#* }"
done

# Every stored setting comes back as it was, apart from what the program
# must not keep: drive bits outside C: to Z:, and an empty separator, which
# is "." after start-up. A chosen log font stays the log font.
new_case round_trip
tool setinipath "$ini"
values=(TitleForeColor=2 TitleBackColor=9 LoggingOn=0 ShowDrives=0 LocalDrivesOnly=0 BeepOnChange=0
  AutoScroll=0 LogVisible=0 ShowDate=0 ShowClock=0 ShowSeconds=1 ShowExtrema=0 WsStartImmediately=0
  AlertBeep=0 RoundNumbers=1 RefreshAction=123 RefreshInterval=12000 DisplayMode=133 TitleUnit=115
  LogUnit=116 FreeSpaceLimit=1000000 ThousandsSeparator=39)
tool write "$ini" "${values[@]}" RawExcludedDrives=0x04000029
run 'quit'
expect_stored "$ini" size=165 "${values[@]}" ExcludedDrives=40
tool write "$ini" ThousandsSeparator=0 LogFontFace='System Proportional'
run 'quit'
expect_stored "$ini" ThousandsSeparator=46 LogFontFace='System Proportional'

# /H: help at start (here the message that there is no help file) and the
# drive list off, also in the saved settings.
new_case help_option
tool setinipath "$ini"
tool write "$ini" ShowDrives=1
run 'quit' /H
grep -q '^+0 help 2100 "The monitor window"$' "$work/transcript" || fail "/H did not show the monitor's help"
expect_stored "$ini" ShowDrives=0

# A record from elsewhere with positions at the ends of their range and an
# interval of one millisecond: the window stays on the screen, nothing
# overflows, and the interval is read as /T: would be.
new_case extreme_record
tool setinipath "$ini"
for corner in "MonitorX=2147483647 MonitorY=2147483647" "MonitorX=-2147483648 MonitorY=-2147483648"; do
  # shellcheck disable=SC2086
  tool write "$ini" $corner FixTitleBar=1 TitleAnchorY=-2147483648 RefreshInterval=1 TitleForeColor=99
  run 'wait 3000
quit'
  expect_status 0
  grep -q 'runtime error' "$work/stderr" && fail "$corner: $(grep 'runtime error' "$work/stderr")"
  shown=$(tool show "$ini")
  x=$(sed -n 's/^MonitorX=//p' <<<"$shown")
  y=$(sed -n 's/^MonitorY=//p' <<<"$shown")
  ((x > -1024 && x < 1024 && y > -768 && y < 768)) || fail "$corner: saved at $x,$y"
  expect_stored "$ini" RefreshInterval=1000 TitleForeColor=1
done

finish
