#!/usr/bin/env bash
# A profile save killed at each of its system calls in turn leaves the old or
# the new value, and no stray files once the profile is opened again; a write
# or sync that fails is reported, and the old file stays as it was.
set -u
tool=$1
command -v strace >/dev/null || { echo "SKIP: strace is not installed"; exit 77; }
strace -f -qq -o /dev/null true 2>/dev/null || { echo "SKIP: strace cannot trace here"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export OS2HOST_PREFIX=$work/prefix
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
ini='C:\OS2\TARNVIK2.INI'
dir=$OS2HOST_PREFIX/drive_c/OS2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Two 165-byte values that differ in every byte.
old=; new=
for i in $(seq 0 164); do
  old+=$(printf '%02x' $((i % 256)))
  new+=$(printf '%02x' $(((255 - i) % 256)))
done

reset_old() {
  "$tool" write "$ini" Tarnvik Profile "$old" || { echo "cannot write the old value"; exit 1; }
}
value_now() { "$tool" read "$ini" Tarnvik Profile; }
strays() { ls -A "$dir" | grep -v -x -e TARNVIK2.INI -e .TARNVIK2.INI.lock -e HELP -e SYSTEM -e DLL; }

reset_old
# The system calls of one save: each by name and its running count in the
# whole process, as strace counts them for when=.
strace -f -qq -o "$work/trace" "$tool" write "$ini" Tarnvik Profile "$new" --mark >/dev/null 2>&1
awk '
  /resumed>/ || /^[0-9]* *(\+\+\+|---)/ { next }
  {
    line = $0; sub(/^[0-9]+ +/, "", line)
    name = line; sub(/\(.*/, "", name)
    count[name]++
    if (line ~ /SAVE-BEGIN/) { inside = 1; next }
    if (line ~ /SAVE-END/) { inside = 0; next }
    if (inside) print name, count[name]
  }' "$work/trace" >"$work/calls"
ncalls=$(wc -l <"$work/calls")
[ "$ncalls" -ge 5 ] || { echo "FAIL: the trace shows $ncalls calls in a save"; cat "$work/trace"; exit 1; }

saw_old=0; saw_new=0
while read -r name n; do
  reset_old
  # (In a subshell, so that the shell's own "Killed" goes nowhere.)
  (strace -f -qq -o /dev/null -e inject="$name":signal=SIGKILL:when="$n" \
    "$tool" write "$ini" Tarnvik Profile "$new" --mark >/dev/null 2>&1
   echo $? >"$work/rc") 2>/dev/null
  rc=$(cat "$work/rc")
  [ "$rc" -eq 137 ] || fail "not killed at $name #$n (exit $rc)"
  got=$(value_now)
  if [ "$got" = "$old" ]; then saw_old=1
  elif [ "$got" = "$new" ]; then saw_new=1
  else fail "killed at $name #$n: the profile holds neither value: $got"
  fi
  s=$(strays); [ -z "$s" ] || fail "killed at $name #$n: left $s"
done <"$work/calls"
[ $saw_old -eq 1 ] && [ $saw_new -eq 1 ] || fail "the kills never fell on both sides of the rename"
echo "killed a save at each of its $ncalls system calls:" $(awk '{ print $1 }' "$work/calls")

# Failing writes and syncs.
first() { awk -v want="$1" -v k="${2:-1}" '$1 == want && ++seen == k { print $2; exit }' "$work/calls"; }
inject_fails() {  # inject, expected message
  reset_old
  strace -f -qq -o /dev/null -e inject="$1" \
    "$tool" write "$ini" Tarnvik Profile "$new" --mark >/dev/null 2>"$work/err"
  rc=$?
  [ "$rc" -eq 1 ] || fail "$1: the write was not reported as failed (exit $rc)"
  grep -q "$2" "$work/err" || fail "$1: no message: $(cat "$work/err")"
}
w=$(first write); f=$(first fsync)
[ -n "$w" ] && [ -n "$f" ] || { echo "FAIL: no write or fsync in a save"; exit 1; }
for fault in "write:error=ENOSPC:when=$w" "fsync:error=EIO:when=$f"; do
  inject_fails "$fault" "not saved"
  [ "$(value_now)" = "$old" ] || fail "$fault: the old value is gone"
  s=$(strays); [ -z "$s" ] || fail "$fault: left $s"
done
f2=$(first fsync 2)
if [ -n "$f2" ]; then
  # The directory's sync comes after the rename: the new file is in place,
  # but the caller hears that it may not last.
  inject_fails "fsync:error=EIO:when=$f2" "could not be synced"
fi

# The first run: the prefix is made from nothing, then the profile is written.
# Killed at each call that changes the disk, the next run still finds a whole
# drive map and CONFIG.SYS (the same as an undisturbed first run makes), and
# the profile holds nothing or the new value.
# A generated file is whole when it begins and ends as an undisturbed run's
# does (what lies between follows the machine's mounts and swap, which other
# programs may change meanwhile).
whole() {
  [ -f "$1" ] && [ "$(head -n1 "$1")" = "$(head -n1 "$2")" ] && [ "$(tail -n1 "$1")" = "$(tail -n1 "$2")" ]
}
first_run_calls='mkdir,mkdirat,openat,write,rename,renameat,renameat2,fsync,fdatasync,fchmod,ftruncate,unlink,unlinkat,flock'
rm -rf "$OS2HOST_PREFIX"
"$tool" write "$ini" Tarnvik Profile "$new" >/dev/null 2>&1 || fail "an undisturbed first run failed"
cp "$OS2HOST_PREFIX/drives" "$work/drives.want"
cp "$OS2HOST_PREFIX/drive_c/CONFIG.SYS" "$work/config.want"
rm -rf "$OS2HOST_PREFIX"
strace -f -qq -o "$work/first" -e trace="$first_run_calls" "$tool" write "$ini" Tarnvik Profile "$new" >/dev/null 2>&1
awk '
  /resumed>/ || /^[0-9]* *(\+\+\+|---)/ { next }
  { line = $0; sub(/^[0-9]+ +/, "", line); name = line; sub(/\(.*/, "", name); print name, ++count[name] }' \
  "$work/first" >"$work/first.calls"
nfirst=$(wc -l <"$work/first.calls")
[ "$nfirst" -ge 5 ] || fail "the trace shows $nfirst calls in a first run"
while read -r name n; do
  rm -rf "$OS2HOST_PREFIX"
  (strace -f -qq -o /dev/null -e trace="$first_run_calls" -e inject="$name":signal=SIGKILL:when="$n" \
    "$tool" write "$ini" Tarnvik Profile "$new" >/dev/null 2>&1; true) 2>/dev/null
  got=$("$tool" read "$ini" Tarnvik Profile 2>/dev/null) || { fail "first run killed at $name #$n: the next run failed"; continue; }
  [ "$got" = absent ] || [ "$got" = "$new" ] || fail "first run killed at $name #$n: the profile holds $got"
  whole "$OS2HOST_PREFIX/drives" "$work/drives.want" || fail "first run killed at $name #$n: the drive map is not whole"
  whole "$OS2HOST_PREFIX/drive_c/CONFIG.SYS" "$work/config.want" ||
    fail "first run killed at $name #$n: CONFIG.SYS is not whole"
  s=$(strays); [ -z "$s" ] || fail "first run killed at $name #$n: left $s"
done <"$work/first.calls"
echo "killed a first run at each of its $nfirst calls that change the disk"

[ $failures -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "all crash and failure cases hold"
