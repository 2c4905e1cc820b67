# Sourced by every test that changes or checks the machine's swap, so that
# they take turns on the machine: CTest's RESOURCE_LOCK orders the tests of
# one run, this lock also those of runs in other build trees at once.
exec 9>"${TMPDIR:-/tmp}/tarnvik-system-swap.lock"
flock -w 250 9 || { echo "FAIL: another test kept the machine's swap for over 250 s" >&2; exit 1; }
