#!/usr/bin/env bash
# Closing the monitor from the keyboard, and its pop-up menu reached by the
# system menu keys of a window that has no system menu.
source "$(dirname "$0")/../startup/lib.sh"

ini='C:\OS2\TARNVIK2.INI'
close_case() {
  new_case "$1"
  tool setinipath "$ini"
}

# Alt+F4 asks as Close does, and opens no pop-up menu on the way: No keeps
# the program, Yes ends it with the settings written.
close_case alt_f4
tool write "$ini" RefreshInterval=0
run 'wait 2100
click 100 20 5
key 100 Alt+F4
answer No
print text 100
key 100 Alt+F4
answer Yes'
expect_status 0
[[ $(grep -c 'msgbox 0 "Tarnvik v2.20" "Are you sure you want to terminate TARNVIK2 ?"' "$work/transcript") == 2 ]] ||
  fail "Alt+F4 did not ask each time"
grep -q '^+2100 text 100 ' "$work/transcript" || fail "No did not keep the monitor"
grep -q 'window 1000 shown' "$work/transcript" && fail "Alt+F4 opened the pop-up menu"
grep -q 'window 100 destroyed' "$work/transcript" || fail "Yes did not end the program"
expect_stored "$ini" RefreshInterval=5000

# With /X it ends at once, with no question.
close_case alt_f4_no_confirm
run 'wait 2100
click 100 20 5
key 100 Alt+F4' /X
grep -q 'msgbox' "$work/transcript" && fail "Alt+F4 with /X asked"
grep -q 'window 100 destroyed' "$work/transcript" || fail "Alt+F4 with /X did not end the program"

# Alt+Space, Shift+Esc and Shift+F10 open the pop-up menu at the window's
# lower-left corner: where a click of button 2 there opens it.
close_case system_menu_keys
run "wait 2100
click 100 0 0 button2
key 1000 Down
shot screen $work/clicked.png
key 1000 Esc
key 100 Alt+Space
shot screen $work/alt_space.png
key 1000 Esc
key 100 Shift+Esc
shot screen $work/shift_esc.png
key 1000 Esc
key 100 Shift+F10
shot screen $work/shift_f10.png"
expect_status 0
[[ $(grep -c 'window 1000 shown' "$work/transcript") == 4 ]] || fail "the keys did not open the pop-up menu each time"
# Opened by the mouse nothing is highlighted until Down; opened by a key the
# first item is, so the keyboard user starts there: the same picture.
cmp -s "$work/clicked.png" "$work/alt_space.png" || fail "Alt+Space opened the pop-up elsewhere"
cmp -s "$work/clicked.png" "$work/shift_esc.png" || fail "Shift+Esc opened the pop-up elsewhere"
cmp -s "$work/clicked.png" "$work/shift_f10.png" || fail "Shift+F10 opened the pop-up elsewhere"

finish
