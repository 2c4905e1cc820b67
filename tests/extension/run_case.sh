#!/usr/bin/env bash
# run_case.sh NAME.script
#
# Runs tarnvik2 headless under NAME.script from a directory of its own that
# holds copies of the program, the host library, a BRENLOCK and an engine
# (modules are found beside the program first), and compares the transcript
# with NAME.expected. Lines at the head of the script choose the case:
#
#   # library: brenlock | othertitle | noinit | none     (default brenlock)
#   # engine: fake | fakeold | none                      (default fake)
#   # args: OPTIONS                                      (tarnvik2's options)
#   # status: N                                          (default 0)
#   # settings: FIELD=VALUE ...   the stored settings record (see settings_tool;
#                                 the defaults without it)
#   # help: beside                 TARNVIK2.HLP beside the program (default: no
#                                  help file)
#
#   # fixture: FILE.engine                               (default NAME.engine)
#   # proc: DIR     the real engine reads this copy of DIR instead of /proc
#
# The fixture file, when it exists, is what the fake engine answers; MIRAVEL0_FAKE
# names its copy, so the script may change it with `run`. TARNVIK2,
# BRENLOCK and TEST_MODULES come from CTest.
set -euo pipefail
: "${TARNVIK2:?}" "${BRENLOCK:?}" "${TEST_MODULES:?}" "${SETTINGS_TOOL:?}"

script=$(realpath "$1")
name=$(basename "$script" .script)
dir=$(dirname "$script")
header() { sed -n "s/^# $1: *\(.*\)$/\1/p" "$script" | head -n1; }
library=$(header library)
library=${library:-brenlock}
engine=$(header engine)
engine=${engine:-fake}
args=$(header args)
want_status=$(header status)
settings=$(header settings)
help=$(header help)

work=$(mktemp -d "${TMPDIR:-/tmp}/extension-$name.XXXXXX")
trap '[[ -n "${KEEP_CASE:-}" ]] && echo "kept in $work" >&2 || rm -rf "$work"' EXIT
bin="$work/bin"
mkdir -p "$bin" "$work/prefix/drive_c/OS2" "$work/prefix/swap" "$work/home" "$work/rt" "$work/cwd"
chmod 700 "$work/rt"
cp "$TARNVIK2" "$(dirname "$TARNVIK2")/libos2host.so" "$bin/"
[[ "$help" == beside ]] && cp "$(dirname "$TARNVIK2")/TARNVIK2.HLP" "$bin/"
case "$library" in
  brenlock) cp "$BRENLOCK" "$bin/" ;;
  othertitle | noinit) cp "$TEST_MODULES/$library/libbrenlock.so" "$bin/" ;;
  none) ;;
  *) echo "$name: unknown library $library" >&2; exit 2 ;;
esac
case "$engine" in
  fake | fakeold) cp "$TEST_MODULES/$engine/libmiravel0.so" "$bin/" ;;
  real) cp "$(dirname "$TARNVIK2")/libmiravel0.so" "$bin/" ;;
  none) ;;
  *) echo "$name: unknown engine $engine" >&2; exit 2 ;;
esac
: >"$work/prefix/swap/SWAPPER.DAT"
printf 'C: local drive_c\nS: local swap\n' >"$work/prefix/drives"
printf 'SWAPPATH=S:\\\nSET HELP=C:\\OS2\\HELP\n' >"$work/prefix/drive_c/CONFIG.SYS"
fixture="$work/engine.fixture"
engine_file=$(header fixture)
engine_file=${engine_file:-$name.engine}
if [[ -f "$dir/$engine_file" ]]; then cp "$dir/$engine_file" "$fixture"; else : >"$fixture"; fi
cp "$script" "$work/case.script"
proc=$(header proc)
proc_env=()
if [[ -n "$proc" ]]; then
  cp -r "$dir/$proc" "$work/proc"
  proc_env=(MIRAVEL0_PROC="$work/proc")
fi

host_env() {
  env -u DISPLAY -u DPATH -u HELP HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_RUNTIME_DIR="$work/rt" OS2HOST_PREFIX="$work/prefix" MIRAVEL0_FAKE="$fixture" "${proc_env[@]}" "$@"
}
# A stored profile, so that no first-run question comes before the case.
# shellcheck disable=SC2086
host_env "$SETTINGS_TOOL" write 'C:\OS2\TARNVIK2.INI' $settings
host_env "$SETTINGS_TOOL" setinipath 'C:\OS2\TARNVIK2.INI' 

status=0
# shellcheck disable=SC2086
(cd "$work/cwd" && host_env OS2HOST_DRIVER=headless OS2HOST_SCRIPT="$work/case.script" \
  OS2HOST_TRANSCRIPT="$work/transcript" timeout 120 "$bin/tarnvik2" $args >"$work/stdout" 2>"$work/stderr") ||
  status=$?

# UPDATE_EXPECTED=1 takes the transcript as the new expectation (read it!).
[[ -n "${UPDATE_EXPECTED:-}" ]] && cp "$work/transcript" "$dir/$name.expected"
fail=0
if [[ "$status" != "${want_status:-0}" ]]; then
  echo "$name: exit status $status, expected ${want_status:-0}" >&2
  fail=1
fi
if ! diff -u --label expected --label transcript "$dir/$name.expected" "$work/transcript" >&2; then
  echo "$name: the transcript differs" >&2
  fail=1
fi
if [[ $fail -ne 0 ]]; then
  echo "--- stderr:" >&2
  cat "$work/stderr" >&2
fi
exit $fail
