# Sourced first by every test that changes or checks the machine's swap, so
# that they take turns on the machine: CTest's RESOURCE_LOCK orders the tests
# of one run, this lock also those of runs in other build trees at once. The
# script runs again under flock, which holds the lock itself (-o): a process
# the test leaves behind never keeps it.
if [[ -z "${TARNVIK_SWAP_LOCK_HELD:-}" ]]; then
  export TARNVIK_SWAP_LOCK_HELD=1
  exec flock -o "${TMPDIR:-/tmp}/tarnvik-system-swap.lock" bash "$0" "$@"
fi
