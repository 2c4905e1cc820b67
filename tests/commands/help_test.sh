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

# Without a help file every help request says so: F1, Help index, General
# help and Keys help (reached by the keyboard, from Alt+Space); Using help
# does nothing.
help_case no_help_file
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
key 1000 h u'
expect_status 0
[[ $(grep -cF "$unavailable" "$work/transcript") == 4 ]] || fail "not every help request said the help file is missing"

finish
