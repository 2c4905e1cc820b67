#!/usr/bin/env bash
# The program's help: F1, the Help submenu of the pop-up menu and the Help
# buttons of its message boxes.
source "$(dirname "$0")/../startup/lib.sh"

ini='C:\OS2\TARNVIK2.INI'
help_case() {
  new_case "$1"
  tool setinipath "$ini"
}
unavailable='msgbox 0 "Tarnvik v2.20" "Sorry, could not find TARNVIK2.HLP in any directory of the HELP environment variable." OK error'

# Without a help file every help request says so, in both windows: F1,
# Help index, General help and Keys help (reached by the keyboard, from
# Alt+Space and from the log window's menu bar); Using help does nothing.
help_case no_help_file
export OS2HOST_HELP_BESIDE_EXE=0
run 'wait 2100
click 100 20 5
key 100 F1
answer OK
key 100 Alt+Space
key 1000 h i
answer OK
key 100 Alt+Space
key 1000 h g
answer OK
key 100 Alt+Space
key 1000 h k
answer OK
key 100 Alt+Space
key 1000 h u
key 257/client F1
answer OK
key 257/client Alt+h
key 257 i
answer OK
key 257/client Alt+h
key 257 g
answer OK
key 257/client Alt+h
key 257 k
answer OK
key 257/client Alt+h
key 257 u'
expect_status 0
[[ $(grep -cF "$unavailable" "$work/transcript") == 8 ]] || fail "not every help request said the help file is missing"
unset OS2HOST_HELP_BESIDE_EXE

# With the help file beside the program: F1 shows the window's panel, the
# Help items the Index, the same panel and the window's keys, Using help
# the host's own panel; in the monitor and in the log window.
help_case help_items
run 'wait 2100
click 100 20 5
key 100 F1
syscommand 100 32787
syscommand 100 32788
syscommand 100 32786
command 100 1103
click 257/client 20 20
key 257/client F1
key 257/client Alt+h
key 257 i
key 257/client Alt+h
key 257 g
key 257/client Alt+h
key 257 k
key 257/client Alt+h
key 257 u'
expect_status 0
grep -E '^\+[0-9]+ help ' "$work/transcript" | cut -d' ' -f2- >"$work/views"
diff -u - "$work/views" >&2 <<'EOF2' || fail "the help requests showed other panels"
help 2100 "The monitor window"
help index
help 2100 "The monitor window"
help 998 "Keys and mouse of the monitor window"
help using "Using help"
help 5100 "The log window"
help index
help 5100 "The log window"
help 999 "Keys of the log window"
help using "Using help"
EOF2

# The end question's Help shows its own panel once; a second press in the
# same box gets the help of the box's owner, here the monitor's. From the
# log window the owner is the log window.
help_case end_question
run 'wait 2100
command 100 120
answer Help
answer Help
answer No
key 257/client F3
answer Help
answer Help
answer No'
expect_status 0
grep -E '^\+[0-9]+ (help [0-9]|msgbox)' "$work/transcript" | cut -d' ' -f2- >"$work/views"
diff -u - "$work/views" >&2 <<'EOF2' || fail "the end question's Help showed other panels"
msgbox 0 "Tarnvik v2.20" "Are you sure you want to terminate TARNVIK2 ?" Yes|No|Help question
help 10003 "Ending TARNVIK2"
help 2100 "The monitor window"
msgbox 0 "Tarnvik v2.20" "Are you sure you want to terminate TARNVIK2 ?" Yes|No|Help question
help 10003 "Ending TARNVIK2"
help 5100 "The log window"
EOF2
# The first run's question for the profile directory: F1 in its field
# shows the field's panel, Help the dialog's; the question stays.
new_case profile_path
run 'click dialog/501 3 3
key dialog/501 F1
press dialog/108
print text dialog/501
press dialog/1
quit'
expect_status 0
grep -E '^\+[0-9]+ (help [0-9]|text 500)' "$work/transcript" | cut -d' ' -f2- >"$work/views"
diff -u - "$work/views" >&2 <<'EOF2' || fail "the profile question's help showed other panels"
help 9101 "Enter profile path"
help 9100 "The profile directory"
text 500/501 "C:\\OS2"
EOF2
finish
