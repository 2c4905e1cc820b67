#!/usr/bin/env bash
# run_scenario.sh [--status N] PROGRAM SCRIPT EXPECTED [PROGRAM ARGS...]
#
# Runs PROGRAM headless under SCRIPT and compares its transcript with the
# file EXPECTED, line for line. The run happens in a fresh directory (which
# also holds the OS/2 prefix and every screenshot the script takes), so runs
# never see each other or the user's own files. The exit status must be N:
# --status N, else a line "# status: N" in the script, else 0. When SCRIPT.check exists it is run there afterwards with bash,
# with PNG_CHECK naming the PNG checker, to look at the screenshots.
set -euo pipefail

want_status=
if [[ "${1:-}" == "--status" ]]; then
  want_status=$2
  shift 2
fi
if [[ $# -lt 3 ]]; then
  echo "usage: run_scenario.sh [--status N] PROGRAM SCRIPT EXPECTED [ARGS...]" >&2
  exit 2
fi
program=$(realpath "$1")
script=$(realpath "$2")
expected=$(realpath "$3")
shift 3
here=$(cd "$(dirname "$0")" && pwd)
if [[ -z "$want_status" ]]; then
  want_status=$(sed -n 's/^# status: *\([0-9][0-9]*\) *$/\1/p' "$script" | head -n1)
  want_status=${want_status:-0}
fi
name=$(basename "$script" .script)

work=$(mktemp -d "${TMPDIR:-/tmp}/scenario-$name.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$script" "$work/$name.script"
mkdir -p "$work/prefix" "$work/home" "$work/cwd"

status=0
# The program starts elsewhere, so relative screenshot paths must follow the
# script, not the working directory.
(
  cd "$work/cwd"
  env -u DISPLAY \
    HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
    OS2HOST_PREFIX="$work/prefix" OS2HOST_DRIVER=headless \
    OS2HOST_SCRIPT="$work/$name.script" OS2HOST_TRANSCRIPT="$work/transcript" \
    timeout 120 "$program" "$@" >"$work/stdout" 2>"$work/stderr"
) || status=$?

fail=0
if [[ "$status" != "$want_status" ]]; then
  echo "$name: exit status $status, expected $want_status" >&2
  fail=1
fi
if ! diff -u --label expected --label transcript "$expected" "$work/transcript" >&2; then
  echo "$name: the transcript differs from $expected" >&2
  fail=1
fi
if [[ -f "$script.check" || -f "${script%.script}.check" ]]; then
  check="$script.check"
  [[ -f "$check" ]] || check="${script%.script}.check"
  png_check=$(realpath "${PNG_CHECK:-$here/png_check}")
  if ! (cd "$work" && PNG_CHECK="$png_check" bash -euo pipefail "$check" >&2); then
    echo "$name: $(basename "$check") failed" >&2
    fail=1
  fi
fi
if [[ $fail -ne 0 ]]; then
  echo "--- stderr of $name:" >&2
  cat "$work/stderr" >&2
  if [[ -n "${KEEP_SCENARIO:-}" ]]; then
    cp -r "$work" "$KEEP_SCENARIO"
    echo "$name: the run is kept in $KEEP_SCENARIO" >&2
  fi
fi
exit $fail
