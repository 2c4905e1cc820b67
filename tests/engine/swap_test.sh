#!/usr/bin/env bash
# Swap the test makes itself: a private swap file at the highest priority,
# N pages of a child pushed out to it, and the engine's used frames must
# grow by exactly N. The swap file is always switched off again.
set -uo pipefail
source "$(dirname "$0")/../swap_lock.sh"
probe=${MIRAVEL0_PROBE:?} child=${MV_CHILD:?}
[[ $(id -u) -eq 0 ]] || { echo "swap_test: needs root to switch swap on; skipped"; exit 77; }
work=$(mktemp -d /var/tmp/miravel0-swap.XXXXXX)
file=$work/swapfile
pid=
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
  swapoff "$file" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

dd if=/dev/zero of="$file" bs=1M count=64 status=none && chmod 600 "$file" && mkswap -q "$file" ||
  { echo "swap_test: could not make a swap file"; exit 1; }
if ! why=$(swapon -p 32767 "$file" 2>&1); then
  echo "swap_test: swapon refused ($why); skipped"
  exit 77
fi

used() { "$probe" swap | awk '$1 == "swap.used_frames" { print $2 }'; }
area_used() { awk -v f="$file" '$1 == f { print $4 / 4 }' /proc/swaps; }

pages=1024
mkfifo "$work/in"
"$child" 16 <"$work/in" >"$work/out" &
pid=$!
exec {to}>"$work/in"
for _ in $(seq 100); do grep -q '^ready$' "$work/out" && break; sleep 0.05; done
before=$(used) area_before=$(area_used)
echo "pageout $pages" >&"$to"
for _ in $(seq 100); do [[ $(grep -c . "$work/out") -ge 2 ]] && break; sleep 0.05; done
after=$(used) area_after=$(area_used)
swapped=$(awk '$1 == "Swap:" { print $2 / 4 }' "/proc/$pid/smaps_rollup")
echo "swap_test: engine used frames $before -> $after, the area $area_before -> $area_after, the child's Swap: $swapped pages"
[[ $(tail -1 "$work/out") == ok ]] || { echo "swap_test: the child could not page out"; exit 1; }
[[ "$swapped" -eq $pages ]] || { echo "swap_test: the kernel swapped $swapped of $pages pages; the figure cannot be checked"; exit 1; }
[[ $((after - before)) -eq $pages ]] || { echo "swap_test: used frames grew by $((after - before)), not $pages"; exit 1; }
[[ $((area_after - area_before)) -eq $pages ]] || { echo "swap_test: /proc/swaps grew by $((area_after - area_before))"; exit 1; }
echo "swap_test: $pages pages out, $pages frames more in use"
