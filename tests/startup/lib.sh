# Shared by the start-up tests: a fixture prefix per case, a run of tarnvik2
# under a script, and checks of its transcript and of what it stored.
#
# Every case gets its own OS/2 prefix (drive map and CONFIG.SYS written
# here) and its own XDG_RUNTIME_DIR, so the single-instance lock and the
# profiles are the test's alone. TARNVIK2 and SETTINGS_TOOL name the
# binaries (CTest sets them).
set -euo pipefail

: "${TARNVIK2:?TARNVIK2 must name the tarnvik2 binary}"
: "${SETTINGS_TOOL:?SETTINGS_TOOL must name the settings_tool binary}"

root=$(mktemp -d "${TMPDIR:-/tmp}/startup-test.XXXXXX")
failures=0
case_name=
work=
status=0
background_pids=()

cleanup() {
  local pid
  for pid in "${background_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [[ -n "${KEEP_STARTUP:-}" ]]; then echo "kept in $root" >&2; else rm -rf "$root"; fi
}
trap cleanup EXIT

fail() {
  echo "FAIL [$case_name]: $*" >&2
  failures=$((failures + 1))
}

# new_case NAME: a fresh prefix with C: as the boot drive, S: holding
# SWAPPER.DAT, and a CONFIG.SYS whose SWAPPATH names S:.
new_case() {
  case_name=$1
  work="$root/$1"
  mkdir -p "$work/prefix/drive_c/OS2" "$work/prefix/swap" "$work/home" "$work/rt"
  chmod 700 "$work/rt"
  : >"$work/prefix/swap/SWAPPER.DAT"
  printf 'C: local drive_c\nS: local swap\n' >"$work/prefix/drives"
  config_sys 'SWAPPATH=S:\\ 2048 4096\nSET HELP=C:\\OS2\\HELP\n'
}

# config_sys TEXT: the boot drive's CONFIG.SYS (printf escapes).
config_sys() { printf "$1" >"$work/prefix/drive_c/CONFIG.SYS"; }

host_env() {
  env -u DISPLAY -u DPATH -u HELP HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_RUNTIME_DIR="$work/rt" OS2HOST_PREFIX="$work/prefix" "$@"
}

# start_unattended TRANSCRIPT [ARGS...]: tarnvik2 in the background on the
# real clock, as a user starts it; its pid lands in $started and is ended
# when the test ends.
start_unattended() {
  local transcript=$1
  shift
  (exec env -u DISPLAY -u DPATH -u HELP HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_RUNTIME_DIR="$work/rt" OS2HOST_PREFIX="$work/prefix" OS2HOST_DRIVER=headless \
    OS2HOST_TRANSCRIPT="$transcript" "$TARNVIK2" "$@" >"$transcript.stdout" 2>"$transcript.stderr") &
  started=$!
  background_pids+=("$started")
}

# run SCRIPT [ARGS...]: tarnvik2 with ARGS under the script text; the
# transcript lands in $work/transcript, the exit status in $status.
run() {
  printf '%s\n' "$1" >"$work/case.script"
  shift
  status=0
  host_env OS2HOST_DRIVER=headless OS2HOST_SCRIPT="$work/case.script" OS2HOST_TRANSCRIPT="$work/transcript" \
    timeout 60 "$TARNVIK2" "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
}

# expect_transcript < EXPECTED: the transcript without the window lines of
# message boxes (id 0), whose place around the box's own line says nothing
# about the program.
expect_transcript() {
  if ! diff -u --label expected --label transcript - \
    <(grep -Ev '^\+[0-9]+ (window 0 |drawn 0$)' "$work/transcript" || true) >&2; then
    fail "the transcript differs"
    sed 's/^/  stderr: /' "$work/stderr" >&2
  fi
}

expect_status() { [[ "$status" == "$1" ]] || fail "exit status $status, expected $1"; }

tool() { host_env "$SETTINGS_TOOL" "$@"; }

# expect_stored PROFILE NAME=VALUE...: fields of the record in PROFILE.
expect_stored() {
  local profile=$1 shown want
  shift
  shown=$(tool show "$profile")
  for want in "$@"; do
    grep -qxF -- "$want" <<<"$shown" || fail "$profile: no $want in the stored record: $(tr '\n' ' ' <<<"$shown")"
  done
}

expect_inipath() {
  local got
  got=$(tool inipath)
  [[ "$got" == "$1 (150 bytes)" ]] || fail "IniPath is '$got', expected '$1 (150 bytes)'"
}

finish() {
  if [[ $failures -ne 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
}
