#!/usr/bin/env bash
# Save (F4): a new file is written without a question, byte for byte with
# CR LF; an existing file is replaced only on Yes; a read-only file is
# refused with its message; an empty log saves nothing.
source "$(dirname "$0")/../refresh/lib.sh"

save_case() {
  new_case "$1" "C: local drive_c free=100M total=1G
D: local $root/$1/d
S: swap used=20M total=120M"
  mkdir -p "$work/d"
}

# save NAME: F4 and the name typed into the dialog, after two change records.
save_script() {
  printf 'wait 2100\nhost swap 31457280\nwait 5000\nkey 257 F4\nset dialog/202 "D:\\\\%s"\npress dialog/1\n%s\nquit' "$1" "${2:-}"
}

# The file of two change records saved at 14:05:07.
expected_log() {
  printf '%s\r\n' 'Tarnvik v2.20' 'Mon Dec 21 14:05:07 2026' '' \
    'SwapMax = 30.720 KB at 14:05:05   SwapMin = 20.480 KB at 14:05:02  ' \
    '12/21 14:05:02  Swap size  : 20.480 KB ' \
    '                Free space :102.400 KB ' '' \
    '12/21 14:05:05  Swap size  : 30.720 KB ' \
    '                Free space : 92.160 KB '
}

same_file() {  # FILE EXPECTED-FILE
  cmp -s "$1" "$2" || fail "$(basename "$1") differs: $(diff <(cat -A "$2") <(cat -A "$1") | head -5 | tr '\n' ' ')"
}

save_case new_file
run "$(save_script NEW.LOG)"
expected_log >"$work/expected"
same_file "$work/d/NEW.LOG" "$work/expected"
expect_lines 'msgbox' </dev/null
[[ -z "$(ls -A "$work/d" | grep -v -x NEW.LOG)" ]] || fail "stray files: $(ls -A "$work/d")"

# No keeps every byte; Yes replaces, keeping the file's mode.
for answer in No Yes; do
  save_case "overwrite_$answer"
  printf 'old\r\nbytes\r\n' >"$work/d/old.log"
  chmod 640 "$work/d/old.log"
  run "$(save_script old.log "answer $answer")"
  expect_lines 'msgbox' <<<'+7100 msgbox 0 "D:\\old.log" "This file already exits. Overwrite ?" Yes|No information'
  if [[ $answer == No ]]; then printf 'old\r\nbytes\r\n' >"$work/expected"; else expected_log >"$work/expected"; fi
  same_file "$work/d/old.log" "$work/expected"
  [[ $(stat -c %a "$work/d/old.log") == 640 ]] || fail "the mode is $(stat -c %a "$work/d/old.log")"
done

save_case read_only
printf 'keep' >"$work/d/ro.log"
chmod 444 "$work/d/ro.log"
run "$(save_script ro.log)"
expect_lines 'msgbox' <<<'+7100 msgbox 0 "D:\\ro.log" "This file is read-only. Access is denied." OK error'
[[ $(cat "$work/d/ro.log") == keep ]] || fail "the read-only file changed"

# A writable file in a directory that takes no new files cannot be
# replaced: the error, and the file stays.
if [[ $(id -u) != 0 ]]; then
  save_case locked_dir
  printf 'keep' >"$work/d/in.log"
  chmod 555 "$work/d"
  run "$(save_script in.log "answer Yes")"
  chmod 755 "$work/d"
  expect_lines 'msgbox.*Error' <<<'+7100 msgbox 0 "D:\\in.log" "Error accessing this file." OK error'
  [[ $(cat "$work/d/in.log") == keep ]] || fail "the file in the locked directory changed"
fi

# An empty log: F4, Ctrl+Insert and Shift+Delete do nothing.
save_case empty_log
record LoggingOn=0
run 'wait 2100
key 257 F4 ctrl+insert shift+delete
print clipboard
quit'
expect_lines 'msgbox|dialog|Save As|clipboard|beep' <<<'+2100 clipboard ""'

finish
