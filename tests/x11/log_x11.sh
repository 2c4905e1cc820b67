#!/usr/bin/env bash
# log_x11.sh HARNESS: the log window on a real X server. A Copy of a full
# log (32,767 lines, 10,000,000 bytes in the store) reaches xclip whole, as
# UTF-8 with LF line ends, through the INCR transfer that a text this large
# needs; and F4 saves the log through the file dialog, worked with xdotool,
# into the home directory where the dialog starts; the wheel scrolls it.
set -u
harness=$1
source "$(dirname "$0")/xvfb_lib.sh"
command -v python3 >/dev/null || fail "python3 is missing"
xvfb_start

export HOME=$work/home OS2HOST_PREFIX=$work/prefix
mkdir -p "$HOME" "$OS2HOST_PREFIX"
printf 'C: local drive_c\nH: local %s\n' "$HOME" >"$OS2HOST_PREFIX/drives"

# The text the clipboard must give: the harness's extremes line, an empty
# line, then its numbered lines of 303 characters (the box-drawing
# separator and an umlaut in UTF-8) up to the full store, and the full line.
python3 - "$work/expected" <<'PY'
import sys
lines = ["Max : 20.480 KB 12/21 14:05:00   Min : 16.384 KB 12/21 14:00:00", ""]
used = 0
n = 0
full = "The log is full. Save it and clear it to go on logging."
while True:
    n += 1
    line = "%05d \xc4\xc4 B\x84r " % n
    while len(line) < 303:
        line += "0123456789"
    line = line[:303]
    if n >= 32767 or used + len(line) + 1 > 10000000 - (len(full) + 1):
        break
    used += len(line) + 1
    lines.append(line.encode("latin-1").decode("cp850"))
lines.append(full)
open(sys.argv[1], "wb").write(("\n".join(lines) + "\n").encode("utf-8"))
PY

spawn env OS2HOST_DRIVER=x11 "$harness" --full
wait_for 30 drawn_window 'Tarnvik v2.20 - Logging Window' || fail "the log window was not drawn"
win=$(drawn_window 'Tarnvik v2.20 - Logging Window')
read -r x y w h < <(geometry "$win")
# A click in the middle of the log makes it the active window.
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
sleep 0.3
xdotool key ctrl+Insert
wait_for 60 bash -c 'xclip -o -selection clipboard 2>/dev/null | head -c 3 | grep -q Max' ||
  fail "xclip read no log: $(xclip -o -selection clipboard 2>&1 | head -c 200)"
xclip -o -selection clipboard >"$work/pasted"
if ! cmp -s "$work/pasted" "$work/expected"; then
  fail "the pasted text ($(wc -c <"$work/pasted") bytes) differs from the log ($(wc -c <"$work/expected") bytes) at $(cmp "$work/pasted" "$work/expected" | head -1)"
fi
echo "copy: xclip read all $(wc -c <"$work/pasted") bytes of the full log, UTF-8 with LF"

# F4, a name typed into the dialog that opened in the home directory, Enter.
xdotool key F4
wait_for 20 drawn_window 'Save As' || fail "the file dialog did not open"
xdotool type 'saved.log'
xdotool key Return
wait_for 60 test -s "$HOME/saved.log" || fail "nothing was saved into the home directory"
wait_for 20 bash -c '! xdotool search --name "^Save As$" >/dev/null 2>&1' || fail "the dialog stayed open"
python3 - "$HOME/saved.log" "$work/expected" <<'PY' || fail "the saved file is not the log"
import re, sys
saved = open(sys.argv[1], "rb").read().split(b"\r\n")
pasted = open(sys.argv[2], "rb").read().split(b"\n")
assert saved[0] == b"Tarnvik v2.20", saved[0]
assert re.fullmatch(rb"(Mon|Tue|Wed|Thu|Fri|Sat|Sun) [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4}", saved[1]), saved[1]
assert saved[2] == b"", saved[2]
# The extremes line, then the lines as the clipboard has them.
assert saved[3:] == [pasted[0]] + pasted[2:], "the lines differ"
PY
echo "save: F4 and the dialog wrote the log into the home directory, CR LF and UTF-8"

# The wheel over the log: three notches down move the view, three up bring
# back the very same pixels.
xdotool mousemove $((x + w / 2)) $((y + h / 2))
sleep 0.3
before=$(window_digest "$win")
xdotool click --repeat 3 --delay 50 5
wait_for 10 bash -c "[[ \$(import -window $win png:- 2>/dev/null | stream -map rgb -storage-type char - - 2>/dev/null | md5sum | cut -d' ' -f1) != $before ]]" ||
  fail "three wheel notches down did not scroll the log"
xdotool click --repeat 3 --delay 50 4
wait_for 10 bash -c "[[ \$(import -window $win png:- 2>/dev/null | stream -map rgb -storage-type char - - 2>/dev/null | md5sum | cut -d' ' -f1) == $before ]]" ||
  fail "three notches up did not bring the log back to where it was"
echo "wheel: three notches down scroll the log, three up bring it back"
echo "PASS"
