# Shared by the refresh tests: a fixture prefix per case whose drive map
# gives fixed figures, a prepared settings record, a run of tarnvik2 under a
# script, and checks of its transcript and screenshots.
#
# TARNVIK2, SETTINGS_TOOL and PNG_CHECK name the binaries (CTest sets them).
set -euo pipefail

: "${TARNVIK2:?TARNVIK2 must name the tarnvik2 binary}"
: "${SETTINGS_TOOL:?SETTINGS_TOOL must name the settings_tool binary}"
: "${PNG_CHECK:?PNG_CHECK must name the png_check binary}"

root=$(mktemp -d "${TMPDIR:-/tmp}/refresh-test.XXXXXX")
failures=0
case_name=
work=
status=0

cleanup() {
  if [[ -n "${KEEP_REFRESH:-}" ]]; then echo "kept in $root" >&2; else rm -rf "$root"; fi
}
trap cleanup EXIT

fail() {
  echo "FAIL [$case_name]: $*" >&2
  failures=$((failures + 1))
}

# The swap drive S: has 20 MiB in use of 120 MiB, so SWAPPER.DAT is
# 20.480 KB and the title's free space 102.400 KB; C: has 100 MiB free.
default_drives='C: local drive_c free=100M total=1G
S: swap used=20M total=120M'

# new_case NAME [DRIVE MAP]: a fresh prefix whose CONFIG.SYS puts the swap
# file on S:, and a profile C:\TARNVIK2.INI with the default record.
new_case() {
  case_name=$1
  work="$root/$1"
  mkdir -p "$work/prefix/drive_c/OS2" "$work/home" "$work/rt"
  chmod 700 "$work/rt"
  printf '%s\n' "${2:-$default_drives}" >"$work/prefix/drives"
  printf 'SWAPPATH=S:\\ 2048 4096\r\n' >"$work/prefix/drive_c/CONFIG.SYS"
  record
}

# dir NAME: a directory of the case for the drive map to point at.
dir() { mkdir -p "$work/$1" && echo "$work/$1"; }

host_env() {
  env -u DISPLAY -u DPATH -u HELP HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_RUNTIME_DIR="$work/rt" OS2HOST_PREFIX="$work/prefix" "$@"
}

# record [FIELD=VALUE...]: the stored settings, the defaults but for these.
record() { host_env "$SETTINGS_TOOL" write 'C:\TARNVIK2.INI' "$@" || fail "cannot write the record"; }

# run SCRIPT [ARGS...]: tarnvik2 under the script, with its profile in C:\;
# the clock starts at 2026-12-21 14:05:00.
run() {
  printf 'clock 2026-12-21 14:05:00\n%s\n' "$1" >"$work/case.script"
  shift
  status=0
  host_env OS2HOST_DRIVER=headless OS2HOST_SCRIPT="$work/case.script" OS2HOST_TRANSCRIPT="$work/transcript" \
    timeout 60 "$TARNVIK2" '/I:C:\' "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
  [[ "$status" == 0 ]] || fail "exit status $status: $(tail -n 3 "$work/transcript" "$work/stderr" | tr '\n' ' ')"
}

# expect_transcript < EXPECTED: the whole transcript.
expect_transcript() {
  if ! diff -u --label expected --label transcript - "$work/transcript" >&2; then
    fail "the transcript differs"
    sed 's/^/  stderr: /' "$work/stderr" >&2
  fi
}

# expect_lines < EXPECTED: the transcript's lines that match PATTERN.
expect_lines() {
  local pattern=$1
  if ! diff -u --label expected --label transcript - <(grep -E -- "$pattern" "$work/transcript" || true) >&2; then
    fail "the lines matching '$pattern' differ"
  fi
}

# png FILE CHECKS...: png_check on a screenshot of the case.
png() {
  local file=$1
  shift
  "$PNG_CHECK" "$work/$file" "$@" >&2 || fail "$file: $*"
}

finish() {
  if [[ $failures -ne 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}
