#!/usr/bin/env bash
# The engine's figures against independent tools reading the same machine.
# Figures move while the tools run, so each tool runs between two probes and
# its value must lie in their bracket (with the slack each figure allows). A
# figure that moves too fast is tried again, a few times, before it fails.
# As root it runs once as root and once more as nobody.
#
# MIRAVEL0_PROBE and MV_CHILD name the probe and the child helper.
source "$(dirname "$0")/../swap_lock.sh"
set -uo pipefail
export LC_ALL=C
probe=${MIRAVEL0_PROBE:?} child=${MV_CHILD:?}
for tool in smem sar vmstat free swapon ps; do
  command -v "$tool" >/dev/null || { echo "truth_check: $tool is missing (scripts/deps)"; exit 1; }
done
MiB=1048576
who=$(id -un)
failures=0
work=$(mktemp -d)
children=()
cleanup() {
  for p in "${children[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "truth_check ($who): $*"; failures=$((failures + 1)); }
value() { awk -v k="$1" '$1 == k { print $2; exit }' "$2"; }

# within LOW HIGH SLACK VALUE: VALUE lies in [min-SLACK, max+SLACK] of LOW, HIGH.
within() {
  awk -v a="$1" -v b="$2" -v s="$3" -v v="$4" \
    'BEGIN { lo = a < b ? a : b; hi = a < b ? b : a; exit !(v >= lo - s && v <= hi + s) }'
}

# attempt NAME CHECK: runs the function CHECK up to five times; it prints
# what differed when it fails. A second apart: a page that other programs
# map too (the whole suite starts and ends programs around us) moves
# between a process's private and shared memory while they come and go,
# and back-to-back tries all fall into the same burst.
attempt() {
  local name=$1 check=$2 why
  for try in 1 2 3 4 5; do
    why=$($check) && return 0
    ((try < 5)) && sleep 1
  done
  fail "$name: $why"
}

check_swap() {
  ask swap >"$work/a"
  swapon --show=NAME,SIZE,USED --bytes --noheadings >"$work/swapon"
  cat /proc/swaps >"$work/swaps"
  ask swap >"$work/b"
  local used free pused pfree
  used=$(awk '{ s += int($3 / 4096) } END { printf "%.0f", s }' "$work/swapon")
  free=$(awk '{ s += int(($2 - $3) / 4096) } END { printf "%.0f", s }' "$work/swapon")
  pused=$(awk 'NR > 1 { s += $4 / 4 } END { printf "%.0f", s }' "$work/swaps")
  pfree=$(awk 'NR > 1 { s += ($3 - $4) / 4 } END { printf "%.0f", s }' "$work/swaps")
  local ua ub fa fb
  ua=$(value swap.used_frames "$work/a") ub=$(value swap.used_frames "$work/b")
  fa=$(value swap.free_frames "$work/a") fb=$(value swap.free_frames "$work/b")
  within "$ua" "$ub" 0 "$used" || { echo "swap used frames: engine $ua..$ub, swapon $used"; return 1; }
  within "$fa" "$fb" 0 "$free" || { echo "swap free frames: engine $fa..$fb, swapon $free"; return 1; }
  within "$ua" "$ub" 0 "$pused" || { echo "swap used frames: engine $ua..$ub, /proc/swaps $pused"; return 1; }
  within "$fa" "$fb" 0 "$pfree" || { echo "swap free frames: engine $fa..$fb, /proc/swaps $pfree"; return 1; }
}

check_free() {
  ask memory processes >"$work/a"
  free -b >"$work/free"
  ask memory processes >"$work/b"
  local f s fa fb sa sb
  f=$(awk '$1 == "Mem:" { print $4 }' "$work/free")
  s=$(awk '$1 == "Mem:" { print $5 }' "$work/free")
  fa=$(value memory.free "$work/a") fb=$(value memory.free "$work/b")
  sa=$(awk '$1 == "ram.0" { print $4 }' "$work/a") sb=$(awk '$1 == "ram.0" { print $4 }' "$work/b")
  within "$fa" "$fb" $MiB "$f" || { echo "free RAM: engine $fa..$fb, free -b $f"; return 1; }
  within "$sa" "$sb" $MiB "$s" || { echo "shared RAM (record 0): engine $sa..$sb, free -b $s"; return 1; }
}

check_idle() {
  ask memory >"$work/a"
  vmstat -a -S K 1 1 >"$work/vmstat"
  ask memory >"$work/b"
  local i ia ib
  i=$(awk 'NR == 3 { printf "%.0f", $5 * 1024 }' "$work/vmstat")
  ia=$(value memory.idle "$work/a") ib=$(value memory.idle "$work/b")
  within "$ia" "$ib" $MiB "$i" || { echo "idle RAM: engine $ia..$ib, vmstat -a inact $i"; return 1; }
}

check_dirty() {
  ask memory >"$work/a"
  sar -r 1 1 >"$work/sar"
  ask memory >"$work/b"
  local d da db
  d=$(awk '/kbdirty/ && !col { for (i = 1; i <= NF; i++) if ($i == "kbdirty") col = i; next }
           col && $1 == "Average:" { printf "%.0f", $(col) * 1024; exit }' "$work/sar")
  [[ -n "$d" ]] || { echo "dirty RAM: no kbdirty in sar -r"; return 1; }
  da=$(value memory.dirty "$work/a") db=$(value memory.dirty "$work/b")
  within "$da" "$db" $MiB "$d" || { echo "dirty RAM: engine $da..$db, sar -r kbdirty $d"; return 1; }
}

# Idle children of a known size: private and shared exactly smem's USS and
# RSS - USS; record 0 against MemTotal - MemFree - smem's PSS, within 1 %.
check_smem() {
  ask processes >"$work/a"
  smem -c 'pid uss pss rss' -H >"$work/smem"
  local memtotal memfree
  memtotal=$(awk '$1 == "MemTotal:" { printf "%.0f", $2 * 1024 }' /proc/meminfo)
  memfree=$(awk '$1 == "MemFree:" { printf "%.0f", $2 * 1024 }' /proc/meminfo)
  ask processes >"$work/b"
  local pid line
  for pid in "${children[@]}"; do
    line=$(awk -v p="$pid" '$1 == p { printf "%.0f %.0f", $2 * 1024, ($4 - $2) * 1024 }' "$work/smem")
    [[ -n "$line" ]] || { echo "child $pid: not in smem's list"; return 1; }
    for f in a b; do
      local mine
      mine=$(awk -v k="ram.$pid" '$1 == k { print $2, $3, $4 }' "$work/$f")
      [[ "$mine" == "measured $line" ]] ||
        { echo "child $pid private, shared: engine '$mine', smem USS, RSS-USS '$line'"; return 1; }
    done
  done
  local pss r0a r0b expect
  pss=$(awk '{ s += $3 * 1024 } END { printf "%.0f", s }' "$work/smem")
  expect=$(awk -v t="$memtotal" -v f="$memfree" -v p="$pss" 'BEGIN { printf "%.0f", t - f - p }')
  r0a=$(awk '$1 == "ram.0" { print $3 }' "$work/a") r0b=$(awk '$1 == "ram.0" { print $3 }' "$work/b")
  within "$r0a" "$r0b" "$(awk -v t="$memtotal" 'BEGIN { printf "%.0f", t / 100 }')" "$expect" ||
    { echo "system RAM (record 0): engine $r0a..$r0b, MemTotal - MemFree - smem PSS $expect"; return 1; }
}

# The process list against ps: every pid listed by both probes with the same
# start time is alive throughout, so ps lists it with the same parent, and
# the same threads and name where they did not change between the probes.
check_ps() {
  ask processes >"$work/a"
  ps -eo pid=,ppid=,nlwp=,comm= >"$work/ps"
  ask processes >"$work/b"
  local why
  why=$(awk '
    function psname(s,   out, h) {
      out = ""
      while (match(s, /\\x[0-9a-f][0-9a-f]/)) {
        h = substr(s, RSTART + 2, 2)
        out = out substr(s, 1, RSTART - 1) (h == "5c" ? "\\" : "?")
        s = substr(s, RSTART + RLENGTH)
      }
      return out s
    }
    function record(line,   pid, rest) {
      pid = substr($1, 9); rest = line
      sub(/^[^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ /, "", rest)
      return pid SUBSEP $2 SUBSEP $3 SUBSEP $5 SUBSEP psname(rest)
    }
    FILENAME == ARGV[1] && /^process\./ { a[substr($1, 9)] = record($0); na++; next }
    FILENAME == ARGV[2] && /^process\./ { b[substr($1, 9)] = record($0); nb++; next }
    FILENAME == ARGV[3] {
      pid = $1; name = $0; sub(/^ *[0-9]+ +[0-9]+ +[0-9]+ /, "", name)
      ps[pid] = $2 SUBSEP $3 SUBSEP name; nps++
    }
    END {
      for (pid in a) {
        if (!(pid in b)) continue
        split(a[pid], x, SUBSEP); split(b[pid], y, SUBSEP)
        if (x[4] != y[4]) continue
        if (!(pid in ps)) { printf "pid %s: listed by the engine before and after, not by ps\n", pid; exit 1 }
        split(ps[pid], z, SUBSEP)
        if (x[2] != z[1]) { printf "pid %s parent: engine %s, ps %s\n", pid, x[2], z[1]; exit 1 }
        if (x[3] == y[3] && x[3] != z[2]) { printf "pid %s threads: engine %s, ps %s\n", pid, x[3], z[2]; exit 1 }
        if (x[5] == y[5] && x[5] != z[3]) { printf "pid %s name: engine \"%s\", ps \"%s\"\n", pid, x[5], z[3]; exit 1 }
      }
      lo = na < nb ? na : nb; hi = na < nb ? nb : na
      if (nps < lo - 3 || nps > hi + 3) { printf "process count: engine %d..%d, ps %d\n", na, nb, nps; exit 1 }
    }' "$work/a" "$work/b" "$work/ps")
  [[ $? -eq 0 ]] || { echo "$why"; return 1; }
}

start_child() {
  local n=${#children[@]}
  mkfifo "$work/in$n"
  "$child" "$1" <"$work/in$n" >"$work/out$n" &
  children+=("$!")
  # Its input stays open: the child lives until it reads the end of it.
  exec {keep}>"$work/in$n"
  for _ in $(seq 100); do
    grep -q '^ready$' "$work/out$n" 2>/dev/null && return 0
    sleep 0.05
  done
  echo "truth_check: $child did not start"
  exit 1
}

# One probe serves every reading (see miravel0_probe serve).
coproc PROBE { exec "$probe" serve; }
exec {probe_in}>&"${PROBE[1]}" {probe_out}<&"${PROBE[0]}"
ask() {
  echo "$*" >&"$probe_in"
  local line
  while IFS= read -r line <&"$probe_out"; do
    [[ "$line" == end ]] && return 0
    printf '%s\n' "$line"
  done
  return 1
}
ask swap >"$work/init"
grep -q '^init.result 0$' "$work/init" || { echo "truth_check ($who): the engine does not start"; "$probe" swap; exit 1; }
start_child 16
start_child 40
sleep 0.2  # their pages settle on the LRU lists before anyone reads them

attempt swap check_swap
attempt "free RAM" check_free
attempt "idle RAM" check_idle
attempt "dirty RAM" check_dirty
attempt "children and record 0" check_smem
attempt "process list" check_ps

if [[ $failures -gt 0 ]]; then
  echo "truth_check ($who): $failures figure(s) disagree"
  exit 1
fi
echo "truth_check ($who): swap, memory, RAM use and the process list agree"

# The pass as nobody runs under this pass's lock: without the mark that it
# is held, it would wait for the lock its own parent holds.
if [[ $(id -u) -eq 0 && -z "${TRUTH_CHECK_INNER:-}" ]]; then
  # The swap lock is this run's already: the inner run must not wait for it.
  TRUTH_CHECK_INNER=1 setpriv --reuid=65534 --regid=65534 --clear-groups --reset-env \
    env MIRAVEL0_PROBE="$probe" MV_CHILD="$child" TRUTH_CHECK_INNER=1 ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
    TARNVIK_SWAP_LOCK_HELD="${TARNVIK_SWAP_LOCK_HELD:-}" \
    UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" PATH="$PATH" bash "$0"
  exit $?
fi
