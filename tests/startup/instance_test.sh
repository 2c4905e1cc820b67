#!/usr/bin/env bash
# One copy at a time: a second copy says so, offers its help panel, and
# ends; the first one runs on.
source "$(dirname "$0")/lib.sh"

new_case second_copy
# The first copy runs unattended on the real clock until it is stopped.
start_unattended "$work/first.transcript" '/I:C:\'
first=$started
for _ in $(seq 1 200); do
  grep -q 'window 100 shown' "$work/first.transcript" 2>/dev/null && break
  sleep 0.1
done
grep -q 'window 100 shown' "$work/first.transcript" || fail "the first copy did not start"

run 'answer Help
answer OK' '/I:C:\'
expect_status 0
expect_transcript <<'EOF2'
+0 msgbox 0 "Tarnvik v2.20" "TARNVIK2 is already running. Only one copy may be active at a time.\n\nPress Ok to exit." OK|Help error
+0 text help "Tarnvik v2.20"
+0 window help shown
+0 drawn help
+0 help 10001 "TARNVIK2 is already running"
+0 window 100 shown
+0 window 100 hidden
+0 window help destroyed
+0 help closed
+0 window 100 destroyed
EOF2
kill -0 "$first" 2>/dev/null || fail "the first copy ended with the second"
# The second copy never opened the profile, so it saved nothing.
[[ $(tool show 'C:\TARNVIK2.INI') == 'no record' ]] || fail "the second copy wrote the profile"
kill "$first"
wait "$first" 2>/dev/null || true

# Once the first copy has gone, the name is free again.
run 'quit' '/I:C:\'
expect_transcript <<'EOF2'
+0 window 100 shown
+0 drawn 100
+0 window 100 hidden
+0 window 100 destroyed
EOF2

finish
