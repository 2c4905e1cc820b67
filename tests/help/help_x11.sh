#!/usr/bin/env bash
# help_x11.sh HELP_FIXTURE
#
# The help window on a real X server: F1 in the fixture's main window opens
# it, and every pixel of its X window equals the headless driver's
# screenshot of the same panel; Tab and Enter follow a link there too.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../x11/xvfb_lib.sh"
fixture=$(realpath "$1")

# The headless scenes: the main window's panel, then the markup panel that
# its second link leads to.
mkdir -p "$work/ref/prefix" "$work/ref/home"
printf '%s\n' 'wait 100' 'key 100 F1' 'shot help first.png' 'key help/viewer Tab Tab Enter' 'shot help markup.png' \
  >"$work/ref/run.script"
(cd "$work/ref" && env -u DISPLAY HOME="$work/ref/home" OS2HOST_PREFIX="$work/ref/prefix" OS2HOST_DRIVER=headless \
   OS2HOST_SCRIPT="$work/ref/run.script" OS2HOST_TRANSCRIPT="$work/ref/transcript" timeout 120 "$fixture" \
   >/dev/null 2>&1) || fail "the headless reference did not run: $(tail -n3 "$work/ref/transcript" 2>/dev/null)"

xvfb_start
mkdir -p "$work/x/prefix" "$work/x/home"
spawn env HOME="$work/x/home" OS2HOST_PREFIX="$work/x/prefix" OS2HOST_DRIVER=x11 "$fixture"
wait_for 20 drawn_window 'Help fixture' || fail "the fixture's window was not drawn"
xdotool key F1
wait_for 20 drawn_window 'Help fixture help - 2100' || fail "F1 opened no help window"
win=$(drawn_window 'Help fixture help - 2100')
same() { [[ $(window_digest "$win") == $(png_digest "$1") ]]; }
if ! wait_for 20 same "$work/ref/first.png"; then
  import -window "$win" "$work/x/first.png"
  fail "the help window differs from the headless screenshot (see x/first.png)"
fi
echo "F1: the help window equals its headless screenshot"
xdotool key Tab Tab Return
wait_for 20 drawn_window 'Help fixture help - 500' || fail "Tab Tab Enter followed no link"
if ! wait_for 20 same "$work/ref/markup.png"; then
  import -window "$win" "$work/x/markup.png"
  fail "the markup panel differs from the headless screenshot (see x/markup.png)"
fi
echo "a link by keys: the markup panel equals its headless screenshot"
echo "PASS"
