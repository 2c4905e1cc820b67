#!/usr/bin/env bash
# Ctrl+C, kill and the hang-up at logout end the monitor as the window
# system's close does: in order, with the settings written.
source "$(dirname "$0")/lib.sh"

for sig in INT TERM HUP; do
  new_case "sig$sig"
  start_unattended "$work/transcript" '/I:C:\' '/T:7'
  pid=$started
  for _ in $(seq 1 200); do
    grep -q 'window 100 shown' "$work/transcript" 2>/dev/null && break
    sleep 0.1
  done
  grep -q 'window 100 shown' "$work/transcript" || fail "the monitor did not start"
  kill -"$sig" "$pid"
  code=0
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    fail "SIG$sig did not end the program"
    kill -KILL "$pid"
  fi
  wait "$pid" || code=$?
  [[ $code == 0 ]] || fail "SIG$sig: exit status $code, expected 0"
  grep -q 'window 100 destroyed' "$work/transcript" || fail "SIG$sig: the monitor window was not destroyed"
  expect_stored 'C:\TARNVIK2.INI' 'RefreshInterval=7000'
done

# A signal while a question is open: the question ends as if cancelled and
# the program ends in order after it, with the save. The first start's
# profile question, and the message that a profile cannot be opened, come
# before the monitor is in the switch list; the settings dialog and the end
# question come after. The script's run has the program as its parent. A
# program that stayed would end with the script, without its save.
for question in profile unopened settings end; do
  new_case "signal_in_$question"
  ini='C:\TARNVIK2.INI' args=('/I:C:\' '/T:7')
  case $question in
    profile) ini='C:\OS2\TARNVIK2.INI' args=('/T:7') script='wait 0' ;;
    # No drive Q: nothing to save into.
    unopened) ini= args=('/I:Q:\X' '/T:7') script='wait 0' ;;
    # A changed interval not yet taken with OK is cancelled, not saved.
    settings) script='wait 2100
command 100 1001
set dialog/106 "30"' ;;
    end) script='wait 2100
command 100 120' ;;
  esac
  run "$script
run \"kill -INT \$PPID\"
wait 3000" "${args[@]}"
  expect_status 0
  grep -q 'window 100 destroyed' "$work/transcript" || fail "the monitor did not end: $(tail -n3 "$work/transcript")"
  grep -E '^\+[0-9]+ error' "$work/transcript" && fail "the script stopped"
  if [[ $question == unopened ]] && ! grep -q 'Unable to open this profile' "$work/transcript"; then
    fail "no message that the profile did not open"
  fi
  [[ -z $ini ]] || expect_stored "$ini" 'RefreshInterval=7000'
  # Cancelled, the profile question keeps its suggestion.
  [[ $question != profile ]] || expect_inipath "$ini"
done
finish
