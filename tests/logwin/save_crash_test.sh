#!/usr/bin/env bash
# save_crash_test.sh HARNESS: the log window's Save, killed at each of its
# system calls in turn, leaves the old file or the new one, and the next
# save leaves no stray file; a write that finds the disk full and a sync
# that fails are reported ("Error accessing this file.") and keep every
# byte of the old file.
set -u
harness=$1
command -v strace >/dev/null || { echo "SKIP: strace is not installed"; exit 77; }
strace -f -qq -o /dev/null true 2>/dev/null || { echo "SKIP: strace cannot trace here"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export OS2HOST_PREFIX=$work/prefix HOME=$work/home
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
mkdir -p "$OS2HOST_PREFIX" "$HOME" "$work/d"
printf 'C: local drive_c\nD: local %s\n' "$work/d" >"$OS2HOST_PREFIX/drives"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Five lines, then Save (F4) to D:\LOG.TXT over the old file, between marks.
cat >"$work/save.script" <<'SCRIPT'
wait 1100
command 100 2005
command 100 8000
key 257 F4
set dialog/202 "D:\\LOG.TXT"
press dialog/1
answer Yes
command 100 8001
quit
SCRIPT
old=$'old\r\nbytes\r\n'
reset_old() { printf '%s' "$old" >"$work/d/LOG.TXT"; }
save() { OS2HOST_SCRIPT=$work/save.script "$@" "$harness" >"$work/transcript" 2>"$work/err"; }
strays() { ls -A "$work/d" | grep -v -x LOG.TXT; }

rm -f "$work/d/LOG.TXT"
reset_old
save || { echo "FAIL: the save does not run: $(cat "$work/err")"; exit 1; }
cp "$work/d/LOG.TXT" "$work/new"
grep -q 'Swap size' "$work/new" && ! cmp -s "$work/new" <(printf '%s' "$old") ||
  { echo "FAIL: the save did not write the log: $(cat -A "$work/new" | head -3)"; exit 1; }

# The system calls of one save that reach the file or its directory (the
# paths strace shows for names and descriptors), each by name and its
# running count in the whole process, as strace counts them for when=; the
# others (memory, the allocator's locks) fall at different counts from run
# to run. And the first write to the new file and the two syncs.
reset_old
strace -f -qq -y -o "$work/trace" env OS2HOST_SCRIPT="$work/save.script" "$harness" >/dev/null 2>&1
awk -v dir="$work/d" '
  /resumed>/ || /^[0-9]* *(\+\+\+|---)/ { next }
  {
    line = $0; sub(/^[0-9]+ +/, "", line)
    name = line; sub(/\(.*/, "", name)
    count[name]++
    if (line ~ /SAVE-BEGIN/) { inside = 1; next }
    if (line ~ /SAVE-END/) { inside = 0; next }
    if (!inside || index(line, dir) == 0) next
    print name, count[name]
    if (name == "write" && line ~ /LOG\.TXT\.new-/ && !w) { w = count[name]; print "file-write", w >"/dev/stderr" }
    if (name == "fsync" && !f1) { f1 = count[name]; print "file-sync", f1 >"/dev/stderr"; next }
    if (name == "fsync" && f1 && !f2) { f2 = count[name]; print "dir-sync", f2 >"/dev/stderr" }
  }' "$work/trace" >"$work/calls" 2>"$work/marks"
ncalls=$(wc -l <"$work/calls")
[ "$ncalls" -ge 5 ] || { echo "FAIL: the trace shows $ncalls calls of a save on its file"; exit 1; }
mark() { awk -v k="$1" '$1 == k { print $2 }' "$work/marks"; }
w=$(mark file-write); f1=$(mark file-sync); f2=$(mark dir-sync)
[ -n "$w" ] && [ -n "$f1" ] || { echo "FAIL: no write or sync of the new file in a save"; cat "$work/marks"; exit 1; }

saw_old=0; saw_new=0
while read -r name n; do
  reset_old
  # (In a subshell, so that the shell's own "Killed" goes nowhere.)
  (strace -f -qq -o /dev/null -e inject="$name":signal=SIGKILL:when="$n" \
     env OS2HOST_SCRIPT="$work/save.script" "$harness" >/dev/null 2>&1
   echo $? >"$work/rc") 2>/dev/null
  rc=$(cat "$work/rc")
  [ "$rc" -eq 137 ] || fail "not killed at $name #$n (exit $rc)"
  if cmp -s "$work/d/LOG.TXT" <(printf '%s' "$old"); then saw_old=1
  elif cmp -s "$work/d/LOG.TXT" "$work/new"; then saw_new=1
  else fail "killed at $name #$n: the file is neither the old nor the new one"
  fi
  save || fail "the save after a kill at $name #$n failed"
  cmp -s "$work/d/LOG.TXT" "$work/new" || fail "the save after a kill at $name #$n did not write the log"
  s=$(strays); [ -z "$s" ] || fail "killed at $name #$n: the next save left $s"
done <"$work/calls"
[ $saw_old -eq 1 ] && [ $saw_new -eq 1 ] || fail "the kills never fell on both sides of the rename"
echo "killed a save at each of its $ncalls system calls on the file:" $(awk '{ print $1 }' "$work/calls")

# A full disk at the first write of the new file and a failing sync of it:
# the error, with the file's path as the caption, and the old bytes.
for fault in "write:error=ENOSPC:when=$w" "fsync:error=EIO:when=$f1"; do
  reset_old
  save strace -f -qq -o /dev/null -e inject="$fault" || fail "$fault: the harness failed: $(tail -3 "$work/err")"
  grep -q 'msgbox 0 "D:\\\\LOG.TXT" "Error accessing this file." OK error' "$work/transcript" ||
    fail "$fault: no error message: $(grep msgbox "$work/transcript")"
  cmp -s "$work/d/LOG.TXT" <(printf '%s' "$old") || fail "$fault: the old file changed"
  s=$(strays); [ -z "$s" ] || fail "$fault: left $s"
done

[ $failures -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "all crash and failure cases of a save hold"
