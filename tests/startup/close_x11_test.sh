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
    xdotool getwindowname "$id" 2>/dev/null | grep -q 'Logging Window' && continue
    xprop -id "$id" _OS2HOST_PRESENTED 2>/dev/null | grep -q '= 1' && { echo "$id"; return 0; }
  done
  return 1
}

new_case window_system_close
(exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$root/display" >/dev/null 2>&1) &
background_pids+=("$!")
wait_until 10 test -s "$root/display" || { fail "Xvfb did not start"; finish; }
export DISPLAY=":$(head -n1 "$root/display")"

# close_case ARGS...: the program started with ARGS on the case's prefix ends
# on a close request from the window system and saves its record.
close_case() {
  local ini='C:\OS2\TARNVIK2.INI' monitor status window
  tool setinipath "$ini"
  # A stored interval of 0 is saved as 5000: the record at exit is new.
  tool write "$ini" MonitorX=200 MonitorY=400 RefreshInterval=0
  (exec env -u DPATH -u HELP HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/rt" \
    OS2HOST_PREFIX="$work/prefix" OS2HOST_DRIVER=x11 "$TARNVIK2" "$@" >"$work/stdout" 2>"$work/stderr") &
  monitor=$!
  background_pids+=("$monitor")
  if wait_until 20 monitor_window; then
    window=$(monitor_window)
    # Give a slow refresh the time to be under way.
    sleep 1.5
    "$X_CLOSE" "$window" || fail "the close request could not be sent"
    wait_until "$close_within" bash -c "! kill -0 $monitor" || fail "the program did not end on the close request"
    status=0
    wait "$monitor" || status=$?
    expect_status 0
    expect_stored "$ini" size=165 MonitorX=200 MonitorY=400 "RefreshInterval=$saved_interval"
  else
    fail "the monitor window was not drawn: $(cat "$work/stderr")"
  fi
}

new_case window_system_close
close_within=20 saved_interval=5000 close_case

# A refresh every second with a local drive whose every query takes 300 ms:
# the close request is heard within a refresh or two, not after half a minute.
new_case close_while_a_slow_drive_refreshes
mkdir -p "$work/slow"
printf 'C: local drive_c\nS: local swap\nD: local %s delay=300\n' "$work/slow" >"$work/prefix/drives"
close_within=3 saved_interval=1000 close_case /T:1

finish
