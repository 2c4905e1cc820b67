#!/usr/bin/env bash
# A real collection through the program and the real engine: a child reads
# the same K MiB in every interval, so every line that closes a window of L
# intervals shows a working set of K MiB and at most 2 MiB of its own code
# and stack more. As nobody, a collection for a root process is refused
# with the box of a process that may not be measured.
#
# TARNVIK2, SETTINGS_TOOL and MV_CHILD come from CTest.
set -euo pipefail
: "${TARNVIK2:?}" "${SETTINGS_TOOL:?}" "${MV_CHILD:?}"
src=$(dirname "$TARNVIK2")
[[ -f "$src/libmiravel0.so" && -f "$src/libbrenlock.so" ]] || { echo "no engine beside tarnvik2" >&2; exit 77; }

root=$(mktemp -d "${TMPDIR:-/tmp}/extension-ws.XXXXXX")
chmod 755 "$root"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  if [[ -n "${KEEP_CASE:-}" ]]; then echo "kept in $root" >&2; else rm -rf "$root"; fi
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL [$who]: $*" >&2
  failures=$((failures + 1))
}

# prepare USER: a directory with the program and its modules, a prefix and
# a stored profile in KB with "Start immediately" off.
prepare() {
  who=$1
  work="$root/$who"
  mkdir -p "$work/bin" "$work/prefix/drive_c/OS2" "$work/prefix/swap" "$work/home" "$work/rt" "$work/cwd"
  cp "$TARNVIK2" "$src/libos2host.so" "$src/libbrenlock.so" "$src/libmiravel0.so" "$work/bin/"
  : >"$work/prefix/swap/SWAPPER.DAT"
  printf 'C: local drive_c\nS: local swap\n' >"$work/prefix/drives"
  printf 'SWAPPATH=S:\\\n' >"$work/prefix/drive_c/CONFIG.SYS"
  as=()
  if [[ "$who" == nobody ]]; then
    chown -R nobody "$work"
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  chmod 700 "$work/rt"
  env_=(env -u DISPLAY -u DPATH -u HELP HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
    XDG_RUNTIME_DIR="$work/rt" OS2HOST_PREFIX="$work/prefix")
  "${as[@]}" "${env_[@]}" "$SETTINGS_TOOL" write 'C:\OS2\TARNVIK2.INI' LogUnit=114 LoggingOn=0 WsStartImmediately=0
  "${as[@]}" "${env_[@]}" "$SETTINGS_TOOL" setinipath 'C:\OS2\TARNVIK2.INI'
}

run_program() {
  local status=0
  (cd "$work/cwd" && "${as[@]}" "${env_[@]}" OS2HOST_DRIVER=headless OS2HOST_SCRIPT="$work/case.script" \
    OS2HOST_TRANSCRIPT="$work/transcript" OS2HOST_WATCHDOG_MS=120000 timeout 300 "$work/bin/tarnvik2" \
    >"$work/stdout" 2>"$work/stderr") || status=$?
  [[ $status -eq 0 ]] || fail "tarnvik2 ended with $status: $(tail -n3 "$work/transcript" "$work/stderr")"
}

# The child reads K MiB each interval, told through a FIFO by the script.
K=8
L=3
prepare "$(id -un)"
mkfifo "$work/child.in"
"$MV_CHILD" 32 <"$work/child.in" >"$work/child.out" &
child=$!
pids+=("$child")
exec 3>"$work/child.in"
for _ in $(seq 50); do grep -q ready "$work/child.out" 2>/dev/null && break; sleep 0.1; done
{
  echo 'wait 2000'
  echo 'command 257/client 1007'
  echo 'set dialog/401 "1"'
  echo "set dialog/402 \"$L\""
  echo "set dialog/403 \"$child\""
  echo 'press dialog/1'
  echo 'command 257/client 1008'
  for _ in $(seq $((3 * L))); do
    echo "run \"echo 'read 0 $K' >'$work/child.in'; sleep 1\""
    echo 'wait 1000'
  done
  echo 'command 257/client 1009'
  echo 'wait 0'
  echo 'print text 257/client'
} >"$work/case.script"
run_program
grep '^+[0-9]* text 257/client ' "$work/transcript" | sed 's/^[^"]*"//; s/"$//; s/\\n/\n/g' >"$work/log"
# Sample lines: date, time, then memory now, working set, accessed (KB).
mapfile -t sets < <(awk '$1 ~ /^[0-9]+\/[0-9]+$/ && $2 ~ /:/ && NF >= 8 && $3 ~ /^[0-9]+$/ { print $4 }' "$work/log")
((${#sets[@]} == 3 * L)) || fail "${#sets[@]} sample lines, expected $((3 * L))"
for ((i = L - 1; i < ${#sets[@]}; i += L)); do
  ws=${sets[$i]}
  ((ws >= K * 1024 && ws <= (K + 2) * 1024)) || fail "sample $((i + 1)) closes a window with $ws KB, not within [$K, $((K + 2))] MiB"
done
grep -q 'Working Set final results for Process with PID= '"$child"':' "$work/log" || fail "no final results"

if [[ $(id -u) -eq 0 ]] && id nobody >/dev/null 2>&1; then
  sleep 600 &
  target=$!
  pids+=("$target")
  prepare nobody
  printf 'wait 2000\ncommand 257/client 1007\nset dialog/403 "%s"\npress dialog/1\ncommand 257/client 1008\nanswer OK\nprint text 257/client\n' \
    "$target" >"$work/case.script"
  chown nobody "$work/case.script"
  run_program
  want="msgbox 0 \"Tarnvik v2.20\" \"The process with PID $target cannot be measured: it belongs to another user, does not allow it, or is a kernel thread.\" OK error"
  grep -qF "$want" "$work/transcript" || fail "no refusal box for root's process: $(grep msgbox "$work/transcript" || true)"
  grep -q 'text 257/client ""' "$work/transcript" || fail "the refusal wrote into the log"
fi
[[ $failures -eq 0 ]] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "ws_real_test: working sets within their bounds"
