# Shared by the X11 scenarios: a private Xvfb, processes that die with the
# scenario, and waiting with a watchdog instead of sleeping and hoping.
#
# Source it, then call xvfb_start. Every process started with `spawn` is
# ended by its id when the scenario ends, however it ends.

SKIP=77
pids=()
work=$(mktemp -d "${TMPDIR:-/tmp}/x11-scenario.XXXXXX")

# A spawned shell function runs its program as a child of its own: the
# children go first, so that no program outlives the scenario.
kill_tree() {
  local child
  for child in $(pgrep -P "$1" 2>/dev/null); do kill_tree "$child"; done
  kill "$1" 2>/dev/null || true
}

cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill_tree "${pids[i]}"
  done
  wait 2>/dev/null || true
  if [[ "${keep_work:-0}" == 1 ]]; then
    echo "files of the failed run: $work" >&2
  else
    # A program that was not our child may still be writing its last files.
    for i in 1 2 3 4 5; do
      rm -rf "$work" 2>/dev/null && break
      sleep 0.2
    done
  fi
  return 0
}
trap cleanup EXIT
trap 'exit 1' INT TERM  # so that cleanup runs when a test runner stops us

fail() {
  echo "FAIL: $*" >&2
  keep_work=1
  exit 1
}

# spawn CMD ARGS...: runs in the background; its pid is in $last_pid.
spawn() {
  "$@" &
  last_pid=$!
  pids+=("$last_pid")
}

# xvfb_start [XVFB SCREEN ARGS...]: one 1024x768 screen unless told.
xvfb_start() {
  if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed" >&2
    exit $SKIP
  fi
  local tool
  for tool in xdotool xclip xwininfo xprop import stream; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps installs it)"
  done
  # Xvfb picks a free display number itself and writes it to fd 3.
  local num="$work/display"
  rm -f "$num"  # a scenario may start a second server after the first
  local screens=("$@")
  ((${#screens[@]})) || screens=(-screen 0 1024x768x24)
  spawn bash -c 'n=$1; shift; exec Xvfb -displayfd 3 "$@" -nolisten tcp -noreset 3>"$n" >/dev/null 2>&1' _ "$num" \
    "${screens[@]}"
  wait_for 10 test -s "$num" || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$num")"
}

# wait_for SECONDS CMD...: runs CMD until it succeeds, for at most SECONDS.
wait_for() {
  local end=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < end)) || return 1
    sleep 0.05
  done
}

# drag_title WIN DX DY: WIN dragged by its title bar by DX, DY pixels, as
# a user moves it, and waited for in its new place. A loaded machine may
# run the press before the window is ready for it: then once more.
drag_title() {
  local win=$1 dx=$2 dy=$3 x y try
  read -r x y _ _ < <(geometry "$win")
  for try in 1 2; do
    xdotool mousemove $((x + 20)) $((y + 8)) sleep 0.1 mousedown 1 sleep 0.1 \
      mousemove $((x + 20 + dx / 2)) $((y + 8 + dy / 2)) sleep 0.1 \
      mousemove $((x + 20 + dx)) $((y + 8 + dy)) sleep 0.1 mouseup 1
    wait_for 5 at_place "$win" $((x + dx)) $((y + dy)) && return 0
  done
  return 1
}
at_place() { local nx ny; read -r nx ny _ _ < <(geometry "$1"); ((nx == $2 && ny == $3)); }

# The X window of ours with that title, once the program has drawn it.
drawn_window() {
  local id
  for id in $(xdotool search --name "^$1\$" 2>/dev/null); do
    if xprop -id "$id" _OS2HOST_PRESENTED 2>/dev/null | grep -q '= 1'; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# geometry ID: "X Y W H" of a window on the screen.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                           /^ *Width/ {w=$2} /^ *Height/ {h=$2} END {print x, y, w, h}'
}

# The pixels of a window or of a PNG file, as a digest to look up.
window_digest() {
  import -window "$1" "$work/last_window.png" 2>/dev/null && png_digest "$work/last_window.png"
}
png_digest() { stream -map rgb -storage-type char "$1" - 2>/dev/null | md5sum | cut -d' ' -f1; }

# tarnvik_prefix: the program's fixture in $work: a prefix whose C: and
# swap drive S: have fixed figures, a home and a runtime directory of its
# own. tarnvik_host CMD... runs CMD in it on the x11 driver.
tarnvik_prefix() {
  mkdir -p "$work/prefix/drive_c" "$work/home" "$work/rt"
  chmod 700 "$work/rt"
  printf '%s\n' "C: local drive_c free=100M total=1G" "S: swap used=20971520 total=2000000000" >"$work/prefix/drives"
  printf 'SWAPPATH=S:\\\r\n' >"$work/prefix/drive_c/CONFIG.SYS"
}
tarnvik_host() {
  env HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/rt" \
    OS2HOST_PREFIX="$work/prefix" OS2HOST_DRIVER=x11 "$@"
}

# start_openbox: the window manager, once it manages the screen.
start_openbox() {
  command -v openbox >/dev/null || fail "openbox is missing (scripts/deps installs it)"
  spawn env HOME="$work/home" openbox --sm-disable >/dev/null 2>&1
  wait_for 10 bash -c 'xprop -root _NET_WORKAREA | grep -q "= "' || fail "openbox did not start"
}
