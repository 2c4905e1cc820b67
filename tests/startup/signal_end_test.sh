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
finish
