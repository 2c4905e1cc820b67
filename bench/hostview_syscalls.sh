#!/usr/bin/env bash
# System calls of one refresh in the host view, counted with strace: the
# drive scan of C: to Z: (five listed drives and the swap drive), the search
# for SWAPPER.DAT and one free-space query. Each figure is the difference
# between N refreshes and none, divided by N, so start-up does not count.
# Prints figures; never fails a build.
#   bench/hostview_syscalls.sh [path/to/hostview_bench] [N]
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$top/build/release/bin/hostview_bench}
n=${2:-200}
if ! command -v strace >/dev/null; then echo "hostview_syscalls: strace is not installed"; exit 0; fi
if [[ ! -x "$bin" ]]; then echo "hostview_syscalls: $bin is not built"; exit 0; fi

# strace -c table -> "name count" lines
counts() {
  local out
  out=$(mktemp)
  strace -f -c -o "$out" "$bin" "--syscalls=$1" "--what=$2" >/dev/null 2>&1 || true
  awk '$1 ~ /^[0-9.]+$/ && NF >= 5 { print $NF, $4 }' "$out"
  rm -f "$out"
}

for what in scan find fsinfo; do
  base=$(counts 0 "$what")
  many=$(counts "$n" "$what")
  echo "== $what: system calls per refresh (over $n refreshes)"
  join -a 2 -e 0 -o 0,1.2,2.2 <(sort <<<"$base") <(sort <<<"$many") |
    awk -v n="$n" '$1 != "total" { d = ($3 - $2) / n; if (d > 0.02) { printf "  %-16s %6.2f\n", $1, d; t += d } }
                   END { printf "  %-16s %6.2f\n", "total", t }'
done
