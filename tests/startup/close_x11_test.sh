#!/usr/bin/env bash
# On a real X server: closing the monitor window from the window system
# ends the program without a question, and the settings are written.
# Skips (77) where Xvfb is not installed.
source "$(dirname "$0")/lib.sh"
: "${X_CLOSE:?X_CLOSE must name the x_close binary}"
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed" >&2; exit 77; }

# wait_until SECONDS CMD...: CMD until it succeeds, for at most SECONDS.
wait_until() {
  local end=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < end)) || return 1
    sleep 0.05
  done
}

# The X window of the monitor, once the program has presented it.
monitor_window() {
  local id
  for id in $(xdotool search --name '^Tarnvik' 2>/dev/null); do
    xprop -id "$id" _OS2HOST_PRESENTED 2>/dev/null | grep -q '= 1' && { echo "$id"; return 0; }
  done
  return 1
}

new_case window_system_close
(exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1) &
background_pids+=("$!")
wait_until 10 test -s "$work/display" || { fail "Xvfb did not start"; finish; }
export DISPLAY=":$(head -n1 "$work/display")"

ini='C:\OS2\TARNVIK2.INI'
tool setinipath "$ini"
# A stored interval of 0 is saved as 5000: the record at exit is new.
tool write "$ini" MonitorX=200 MonitorY=400 RefreshInterval=0
(exec env -u DPATH -u HELP HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/rt" \
  OS2HOST_PREFIX="$work/prefix" OS2HOST_DRIVER=x11 "$TARNVIK2" >"$work/stdout" 2>"$work/stderr") &
monitor=$!
background_pids+=("$monitor")
if wait_until 20 monitor_window; then
  "$X_CLOSE" "$(monitor_window)" || fail "the close request could not be sent"
  wait_until 20 bash -c "! kill -0 $monitor" || fail "the program did not end on the close request"
  status=0
  wait "$monitor" || status=$?
  expect_status 0
  expect_stored "$ini" size=165 MonitorX=200 MonitorY=400 RefreshInterval=5000
else
  fail "the monitor window was not drawn: $(cat "$work/stderr")"
fi

finish
