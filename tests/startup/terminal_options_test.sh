#!/usr/bin/env bash
# --help and --version answer at a terminal, with no display and no prefix;
# every OS/2 option keeps its meaning and a bad one still ends silently.
source "$(dirname "$0")/lib.sh"

new_case help
out=$(host_env "$TARNVIK2" --help) || fail "--help: exit status $?"
for row in '/P:DIR' '/T:N' '/I:DIR' '/R' '/M' '/N' '/X' '/H, ?' 'Ctrl+C'; do
  grep -qF -- "$row" <<<"$out" || fail "--help does not mention $row"
done
[[ ! -e "$work/home/.local/share/os2host" ]] || fail "--help created a prefix"

out=$(host_env "$TARNVIK2" --version) || fail "--version: exit status $?"
[[ "$out" =~ ^tarnvik2\ [0-9]+\.[0-9]+$ ]] || fail "--version printed '$out'"

# Only the exact words: anything else is an OS/2 option or a bad one.
new_case bad
out=$(host_env OS2HOST_DRIVER=headless "$TARNVIK2" --helpme 2>&1) || fail "--helpme: exit status $?"
[[ -z "$out" ]] || fail "--helpme printed '$out'"
[[ $(tool show 'C:\TARNVIK2.INI') == 'no record' ]] || fail "--helpme started the monitor"

man=$(dirname "$TARNVIK2")/tarnvik2.1
[[ -s "$man" ]] || fail "no manual page beside the program"
grep -q '^\.TH TARNVIK2 1' "$man" || fail "the manual page has no title line"
grep -qF '/P:DIR' "$man" || fail "the manual page lacks the options"
finish
