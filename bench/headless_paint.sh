#!/usr/bin/env bash
# bench/headless_paint.sh [BUILD_DIR]: whole-process figures of the headless
# driver with the demo program: start-up to the first drawn window, the cost
# of one repaint of its client (text in both system fonts), and of one
# screenshot of the screen. Prints figures; never fails a build.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
demo=$build/bin/headless_demo
if [[ ! -x "$demo" ]]; then
  echo "headless_paint: no $demo (build first)"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prefix"

run() {  # run SCRIPT_TEXT -> milliseconds of real time
  printf '%s\n' "$1" > "$work/run.script"
  local t0 t1
  t0=$(date +%s%N)
  OS2HOST_DRIVER=headless OS2HOST_PREFIX="$work/prefix" OS2HOST_SCRIPT="$work/run.script" \
    OS2HOST_TRANSCRIPT="$work/transcript" "$demo" >/dev/null 2>&1
  t1=$(date +%s%N)
  echo $(( (t1 - t0) / 1000000 ))
}

ticks=400
start=$(run "wait 0")
# Each 500 ms tick of the demo repaints its client.
painted=$(run "wait $((ticks * 500))")
shots=20
shot_script="wait 0"
for ((i = 0; i < shots; ++i)); do shot_script+=$'\n'"shot screen s$i.png"; done
shooting=$(run "$shot_script")

echo "headless demo: start to first drawn window and exit: ${start} ms"
echo "headless demo: $ticks client repaints: $((painted - start)) ms ($(( (painted - start) * 1000 / ticks )) us each)"
echo "headless demo: $shots screen screenshots (1024x768 PNG): $((shooting - start)) ms ($(( (shooting - start) / shots )) ms each)"
