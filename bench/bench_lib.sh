# Sourced by the figure scripts of bench/: a scratch folder $work and the
# list $pids of what a script starts, both gone when it ends, and the
# kernel's own accounts of a process over all its threads.
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# need_built SCRIPT FILE... / need_commands SCRIPT COMMAND...: end the script
# with a word naming the first program not built or not installed (a figure
# script never fails a build).
need_built() {
  local name=$1 f
  for f in "${@:2}"; do [[ -x "$f" ]] || { echo "$name: $f is not built"; exit 0; }; done
}
need_commands() {
  local name=$1 c
  for c in "${@:2}"; do command -v "$c" >/dev/null || { echo "$name: $c is not installed"; exit 0; }; done
}

# cpu_ns PID: the CPU time of all its threads, in nanoseconds (schedstat).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
# wakeups PID: the voluntary context switches of all its threads.
wakeups() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '$1 == "voluntary_ctxt_switches:" { s += $2 } END { print s + 0 }'; }

# start_xvfb [ARG...]: a private Xvfb with a display number of its own
# choosing, in $xvfb (ended with the script); DISPLAY names it. False when
# it did not start.
start_xvfb() {
  bash -c 'exec Xvfb -displayfd 3 "$@" -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$0" >/dev/null 2>&1' \
    "$work/display" "$@" &
  xvfb=$!
  pids+=("$xvfb")
  local i
  for ((i = 0; i < 100; i++)); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
  done
  [[ -s "$work/display" ]] || return 1
  export DISPLAY=":$(head -n1 "$work/display")"
}

# prefix_env DIR [ENV_OPTION...]: the array `tenv`, which runs a command
# with its home, runtime folder and prefix in DIR (and env's options given,
# such as -u DISPLAY).
prefix_env() {
  tenv=(env "${@:2}" -u DPATH -u HELP HOME="$1/home" XDG_DATA_HOME="$1/home/.local/share" XDG_CACHE_HOME="$1/home/.cache"
        XDG_RUNTIME_DIR="$1/rt" OS2HOST_PREFIX="$1/prefix")
}

# monitor_prefix DIR SETTINGS_TOOL [FIELD=VALUE...]: a home and prefix in DIR
# for the monitor with fixed drive figures (C: and D: listed, the swap drive
# S:) and a profile with the drive list on (and the fields given), so that
# no dialog asks; the array `tenv` then runs a command in them.
monitor_prefix() {
  local w=$1 tool=$2
  shift 2
  mkdir -p "$w/prefix/drive_c/OS2" "$w/home" "$w/rt" "$w/d"
  chmod 700 "$w/rt"
  printf '%s\n' "C: local drive_c free=100M total=1G" "D: local $w/d free=2G total=4G" \
    "S: swap used=20M total=120M" >"$w/prefix/drives"
  printf 'SWAPPATH=S:\\ 2048 4096\r\n' >"$w/prefix/drive_c/CONFIG.SYS"
  prefix_env "$w"
  "${tenv[@]}" OS2HOST_DRIVER=headless "$tool" write 'C:\TARNVIK2.INI' ShowDrives=1 "$@" >/dev/null ||
    echo "cannot write the profile in $w"
}
