#!/usr/bin/env bash
# The reports end to end against the machine: tarnvik2 with BRENLOCK and the
# real engine writes the three reports in bytes between two readings of the
# independent tools, and every figure of the log must lie in their bracket:
# swap frames against /proc/swaps and swapon, free, idle and dirty memory
# against free, vmstat and sar, the test's own sleeping children against
# smem's USS and RSS - USS, and the list against ps. As root and, where the
# test runs as root, as nobody, who sees other users' processes marked.
#
# TARNVIK2 and SETTINGS_TOOL come from CTest; the engine and BRENLOCK are
# beside TARNVIK2.
source "$(dirname "$0")/../swap_lock.sh"
set -euo pipefail
: "${TARNVIK2:?}" "${SETTINGS_TOOL:?}"
src=$(dirname "$TARNVIK2")
for f in libbrenlock.so libmiravel0.so; do
  [[ -f "$src/$f" ]] || { echo "truth_check: no $f beside tarnvik2" >&2; exit 77; }
done
for tool in smem sar vmstat free ps swapon; do
  command -v "$tool" >/dev/null || { echo "truth_check: $tool is missing (scripts/deps)" >&2; exit 77; }
done

root=$(mktemp -d "${TMPDIR:-/tmp}/extension-truth.XXXXXX")
chmod 755 "$root"
children=()
cleanup() {
  local pid
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [[ -n "${KEEP_CASE:-}" ]]; then echo "kept in $root" >&2; else rm -rf "$root"; fi
}
trap cleanup EXIT
failures=0
unsteady=0
fail() {
  echo "FAIL [$who]: $*" >&2
  failures=$((failures + 1))
}

# reading DIR N: the independent tools' figures, into DIR/*.N. The quick
# memory readers stand nearest to the reports, on both sides.
reading() {
  local d=$1 n=$2
  local slow=(read_dirty read_lists) quick=(read_swap read_memory)
  read_swap() {
    awk 'NR > 1 { size += $3; used += $4 } END { printf "%.0f %.0f\n", size, used }' /proc/swaps >"$d/swaps.$n"
    swapon --show=SIZE,USED --bytes --noheadings | awk '{ s += $1; u += $2 } END { printf "%.0f %.0f\n", s, u }' \
      >"$d/swapon.$n"
  }
  read_memory() {
    vmstat -a -S K 1 1 | awk 'NR == 3 { printf "%.0f\n", $5 * 1024 }' >"$d/idle.$n"
    free -b | awk '/^Mem:/ { print $4 }' >"$d/free.$n"
  }
  read_dirty() {
    sar -r 1 1 | awk '/kbdirty/ { for (i = 1; i <= NF; ++i) if ($i == "kbdirty") c = i }
                      /^Average:/ { printf "%.0f\n", $c * 1024 }' >"$d/dirty.$n"
  }
  read_lists() {
    ps -eo pid=,ppid=,nlwp=,comm= >"$d/ps.$n"
    smem -c "pid uss rss" -H >"$d/smem.$n"
  }
  local f
  if [[ $n == 1 ]]; then
    for f in "${slow[@]}" "${quick[@]}"; do "$f"; done
  else
    for f in "${quick[@]}" "${slow[@]}"; do "$f"; done
  fi
}

# within NAME VALUE LOW HIGH SLACK
within() {
  local name=$1 v=$2 a=$3 b=$4 slack=$5 lo hi
  lo=$((a < b ? a : b))
  hi=$((a > b ? a : b))
  if ((v < lo - slack || v > hi + slack)); then fail "$name $v is outside [$lo, $hi] (slack $slack)"; fi
}

# figure LINE-PREFIX: the last number of the first log line beginning so,
# separators taken out.
figure() { grep -F -- "$1" "$work/log" | head -n1 | awk '{ gsub(",", ""); print $NF }'; }

check_case() {
  who=$1
  local as=() d
  work="$root/$who"
  d="$work/out"
  mkdir -p "$work/bin" "$work/prefix/drive_c/OS2" "$work/prefix/swap" "$work/home" "$work/rt" "$work/cwd" "$d"
  cp "$TARNVIK2" "$src/libos2host.so" "$src/libbrenlock.so" "$src/libmiravel0.so" "$work/bin/"
  : >"$work/prefix/swap/SWAPPER.DAT"
  printf 'C: local drive_c\nS: local swap\n' >"$work/prefix/drives"
  printf 'SWAPPATH=S:\\\n' >"$work/prefix/drive_c/CONFIG.SYS"
  if [[ "$who" == nobody ]]; then
    chown nobody "$work"
    chown -R nobody "$work/prefix" "$work/home" "$work/rt" "$work/cwd" "$d"
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  chmod 700 "$work/rt"
  # Two idle children of the case's user whose memory holds still.
  "${as[@]}" sleep 600 &
  children+=($!)
  local child1=$!
  "${as[@]}" sleep 600 &
  children+=($!)
  local child2=$!
  # Until both have become sleep and sleep: their pages are in then.
  local c
  for c in "$child1" "$child2"; do
    for _ in $(seq 200); do
      [[ "$(cat "/proc/$c/comm" 2>/dev/null)" == sleep && "$(awk '{print $3}' "/proc/$c/stat" 2>/dev/null)" == S ]] &&
        break
      sleep 0.01
    done
  done
  local env_=(env -u DISPLAY -u DPATH -u HELP HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
    XDG_RUNTIME_DIR="$work/rt" OS2HOST_PREFIX="$work/prefix")
  "${as[@]}" "${env_[@]}" "$SETTINGS_TOOL" write 'C:\OS2\TARNVIK2.INI' LogUnit=116 ThousandsSeparator=44 LoggingOn=0
  "${as[@]}" "${env_[@]}" "$SETTINGS_TOOL" setinipath 'C:\OS2\TARNVIK2.INI'
  { declare -f reading; echo 'set -e; reading "$@"'; } >"$work/reading.sh"
  cat >"$work/case.script" <<EOS
wait 2000
run "bash '$work/reading.sh' '$d' 1"
command 257/client 1003
command 257/client 1004
command 257/client 1005
wait 0
run "bash '$work/reading.sh' '$d' 2"
print text 257/client
EOS
  local status=0
  (cd "$work/cwd" && "${as[@]}" "${env_[@]}" OS2HOST_DRIVER=headless OS2HOST_SCRIPT="$work/case.script" \
    OS2HOST_TRANSCRIPT="$work/transcript" OS2HOST_WATCHDOG_MS=120000 timeout 300 "$work/bin/tarnvik2" \
    >"$work/stdout" 2>"$work/stderr") || status=$?
  if [[ $status -ne 0 ]]; then
    fail "tarnvik2 ended with $status: $(tail -n3 "$work/transcript" "$work/stderr")"
    return
  fi
  grep '^+[0-9]* text 257/client ' "$work/transcript" | sed 's/^[^"]*"//; s/"$//; s/\\n/\n/g' >"$work/log"

  # Swap: frames exactly, in 4 KiB units, from either reader.
  local size1 used1 size2 used2 s
  read -r size1 used1 <"$d/swaps.1"
  read -r size2 used2 <"$d/swaps.2"
  within "frames used" "$(grep -F 'frames used:' "$work/log" | awk '{ print $3 }')" $((used1 / 4)) $((used2 / 4)) 0
  within "frames total" "$(grep -F 'frames total:' "$work/log" | awk '{ print $3 }')" $((size1 / 4)) $((size2 / 4)) 1
  read -r s _ <"$d/swapon.1"
  within "swapon total" "$(grep -F 'frames total:' "$work/log" | awk '{ print $3 }')" $((s / 4096)) $((s / 4096)) 1

  # Memory, within its bracket and 1 % of the memory: a machine shared by
  # busy builds moves by hundreds of megabytes within a second.
  local slack
  slack=$(awk '/^MemTotal:/ { printf "%.0f", $2 * 1024 / 100 }' /proc/meminfo)
  within "free RAM" "$(figure ' Free RAM ')" "$(cat "$d/free.1")" "$(cat "$d/free.2")" "$slack"
  within "idle RAM" "$(figure ' Idle RAM ')" "$(cat "$d/idle.1")" "$(cat "$d/idle.2")" "$slack"
  within "dirty RAM" "$(figure ' Dirty RAM ')" "$(cat "$d/dirty.1")" "$(cat "$d/dirty.2")" "$slack"

  # The children: private is smem's USS, shared RSS - USS, for
  # each child whose memory held still across the readings.
  local child uss rss row checked=0
  for child in $child1 $child2; do
    read -r uss rss < <(awk -v p="$child" '$1 == p { print $2, $3 }' "$d/smem.1")
    [[ -n "${uss:-}" ]] &&
      awk -v p="$child" -v u="$uss" -v r="$rss" '$1 == p && $2 == u && $3 == r { f = 1 } END { exit !f }' \
        "$d/smem.2" || continue
    checked=$((checked + 1))
    row=$(awk -v p="$child" '$1 == p' "$work/log" | head -n1)
    row=${row//,/}
    # The resident total exactly; its split between private and shared
    # within four pages, since a page's sharing can change for a moment
    # while the tools themselves fork (seen: one page of a sleeping child).
    local fields private shared
    read -r -a fields <<<"$row"
    private=${fields[${#fields[@]} - 2]:-0}
    shared=${fields[${#fields[@]} - 1]:-0}
    if [[ ! "$private" =~ ^[0-9]+$ || ! "$shared" =~ ^[0-9]+$ ]] ||
      ((private + shared != rss * 1024 || (private > uss * 1024 ? private - uss * 1024 : uss * 1024 - private) > 4 * 4096)); then
      fail "child $child: want private $((uss * 1024)) and shared $(((rss - uss) * 1024)), the log says: $row"
    fi
  done
  # On a busy machine even a sleeping child's pages may change between the
  # readings; then nothing could be compared and the case is run again.
  ((checked > 0)) || unsteady=1

  # The list: every process alive in both readings with the same parent
  # and name is listed with them (threads come and go in between); the
  # count lies in the bracket.
  local count n1 n2 missing
  count=$(grep -o 'Process List (count [0-9]*)' "$work/log" | grep -o '[0-9]*')
  n1=$(wc -l <"$d/ps.1")
  n2=$(wc -l <"$d/ps.2")
  # Builds start and end processes by the dozen meanwhile.
  within "process count" "$count" "$n1" "$n2" $(((n1 + n2) / 10))
  missing=$(awk 'FNR == NR { seen[$0] = 1; next }
                 { k = $0; sub(/^ *[0-9]+ +[0-9]+ +[0-9]+ /, "", k); p = $1 " " $2 " " k
                   for (o in seen) { q = o; sub(/^ *[0-9]+ +[0-9]+ +[0-9]+ /, "", q)
                     split(o, f); if (f[1] " " f[2] " " q == p) { print $1 "\t" $2 "\t" k; break } } }' \
              "$d/ps.1" "$d/ps.2" |
    while IFS=$'\t' read -r pid ppid comm; do
      # A kernel worker's name follows the work it does at the moment.
      [[ "$ppid" == 2 || "$pid" == 2 ]] && comm=
      awk -v p="$pid" -v pp="$ppid" -v c="$comm" '$1 == p && $2 == pp && index($0, c) { f = 1 } END { exit !f }' \
        "$work/log" || echo "$pid"
    done | head -n5)
  [[ -z "$missing" ]] || fail "processes alive throughout but not listed as ps shows them: $missing"

  # What may not be read is marked, never a 0, and the note counts those
  # of the marked rows (the others ended meanwhile). Nobody may not read
  # root's processes; even root may be refused a sandbox's first process.
  local marked noted
  marked=$(grep -c '^ *[0-9]\+ .*N/A *N/A$' "$work/log" || true)
  noted=$(grep -o '^ [0-9]\+ process\(es\)\? could not be read' "$work/log" | grep -o '[0-9]\+' || echo 0)
  ((noted <= marked)) || fail "$marked processes are marked N/A, the note says $noted could not be read"
  if [[ "$who" == nobody ]]; then
    ((noted > 0)) || fail "nobody read every process"
  fi
}

run_case() {
  local try before
  for try in 1 2 3; do
    unsteady=0
    before=$failures
    check_case "$1"
    ((unsteady && failures == before)) || break
    echo "truth_check [$1]: neither child held its memory still for smem; once more" >&2
  done
  ((!unsteady)) || fail "neither child held its memory still for smem in $try tries"
}

run_case "$(id -un)"
if [[ $(id -u) -eq 0 ]] && id nobody >/dev/null 2>&1; then
  run_case nobody
else
  echo "truth_check: not root, the case as nobody is left out" >&2
fi
[[ $failures -eq 0 ]] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "truth_check: every figure lies in its bracket"
