#!/usr/bin/env bash
# The three dialogs of the pop-up menu with the help file beside the
# program: F1 in a control shows the control's panel, the Help button the
# dialog's, and the dialog stays open for more.
source "$(dirname "$0")/lib.sh"

new_case dialog_help
run 'wait 2000
command 100 1001
click 101/106 3 3
key 101/106 F1
click 101/156 3 3
key 101/156 F1
press 101/108
print text 101/106
press 101/2
command 100 145
click 200/202 3 3
key 200/202 F1
press 200/108
press 200/2
command 100 153
press 300/108
press 300/2'
expect_lines '^\+[0-9]+ (help [0-9]|text 101/)' <<'END'
+2000 help 3101 "Refresh time in seconds"
+2000 help 3126 "Free space lower limit"
+2000 help 3100 "The settings dialog"
+2000 text 101/106 "5"
+2000 help 4101 "Background"
+2000 help 3119 "The colour dialog"
+2000 help 3124 "The drive filtering dialog"
END

finish
