#!/usr/bin/env bash
# The monitor against the machine's real swap, on the real clock: a prefix
# made while the machine has no swap, then a swap file turned on, paged
# into, joined by a second area and turned off again. Every title is
# compared with /proc/swaps read just before and just after its refresh.
# Needs root for swapon; skips with the reason where it is refused.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../swap_lock.sh"
set +e  # every check reports through fail; nothing may skip the clean-up
: "${PAGEOUT:?PAGEOUT must name the pageout helper}"

if [[ $(id -u) != 0 ]]; then
  echo "SKIP: turning swap on needs root" >&2
  exit 77
fi

case_name=real_swap
work="$root/real"
mkdir -p "$work/home" "$work/rt"
chmod 700 "$work/rt"
monitor=
helpers=()
areas=()
loop=

# The swap areas go first: a test that dies must never leave the machine
# with swap it did not have.
real_cleanup() {
  set +e
  local a
  for a in "${areas[@]}"; do swapoff "$a" 2>/dev/null; done
  [[ -n "$loop" ]] && losetup -d "$loop" 2>/dev/null
  ((${#helpers[@]})) && kill "${helpers[@]}" 2>/dev/null
  [[ -n "$monitor" ]] && kill "$monitor" 2>/dev/null
  wait 2>/dev/null
  cleanup
}
trap real_cleanup EXIT
trap 'exit 1' INT TERM

# "USED FREE" in KiB, as /proc/swaps has them now (all areas summed).
swaps() { awk 'NR > 1 { size += $(NF - 2); used += $(NF - 1) } END { print used + 0, size - used }' /proc/swaps; }
areas_now() { awk 'NR > 1' /proc/swaps | wc -l; }
titles() { grep -cE '^\+[0-9]+ text 100 ' "$work/transcript" || true; }

# next_title: waits for the next refresh and sets $title ("USED FREE" in KiB
# from the title text) and $before and $after (/proc/swaps around it).
next_title() {
  before=$(swaps)
  local n end line
  n=$(titles)
  end=$((SECONDS + 10))
  while (($(titles) <= n)); do
    ((SECONDS < end)) || { fail "no refresh within 10 s"; return 1; }
    sleep 0.05
  done
  after=$(swaps)
  line=$(grep -E '^\+[0-9]+ text 100 ' "$work/transcript" | sed -n "$((n + 1))p")
  title=$(sed -E 's/^[^"]*" *([0-9.]+) KB \/ *([0-9.]+) KB .*/\1 \2/; s/\.//g' <<<"$line")
}

# expect_swap_titles N: the next N titles show /proc/swaps exactly.
expect_swap_titles() {
  local i
  for ((i = 0; i < $1; i++)); do
    next_title || return
    [[ "$title" == "$before" || "$title" == "$after" ]] ||
      fail "title shows '$title' KiB, /proc/swaps '$before' before and '$after' after"
  done
}

# expect_no_swap_titles N: with no swap area, size 0 and the free space of
# the home's file system (others write to it meanwhile: within 256 MiB).
expect_no_swap_titles() {
  local i used free df_free
  for ((i = 0; i < $1; i++)); do
    next_title || return
    if [[ "$before" != "0 0" || "$after" != "0 0" ]]; then
      echo "note: another swap area is on; compared with /proc/swaps instead" >&2
      [[ "$title" == "$before" || "$title" == "$after" ]] || fail "title '$title', /proc/swaps '$before' / '$after'"
      continue
    fi
    read -r used free <<<"$title"
    df_free=$(df -k --output=avail "$work/home" | tail -n 1 | tr -d ' ')
    [[ "$used" == 0 ]] || fail "no swap, but the title shows $used KiB in use"
    ((free > 0 && free > df_free - 262144 && free < df_free + 262144)) ||
      fail "no swap: the title shows $free KiB free, the home's file system $df_free KiB"
  done
}

# The prefix is made now, while the machine has no swap (as the settings
# tool opens the profile); the title shows size and free space with seconds.
record DisplayMode=133 ShowDate=0 ShowClock=1 ShowSeconds=1 ShowDrives=0 RefreshInterval=1000
grep -q '^SWAPPATH=S:\\$' "$work/prefix/drive_c/CONFIG.SYS" || fail "CONFIG.SYS does not name S:: $(cat "$work/prefix/drive_c/CONFIG.SYS")"

swapfile="$work/swapfile"
dd if=/dev/zero of="$swapfile" bs=1M count=256 status=none && chmod 600 "$swapfile" && mkswap "$swapfile" >/dev/null ||
  fail "cannot make the swap file"

host_env OS2HOST_DRIVER=headless "$TARNVIK2" '/I:C:\' /T:1 /N /X >"$work/transcript" 2>"$work/stderr" &
monitor=$!

expect_no_swap_titles 2
beeps_before=$(grep -c ' beep ' "$work/transcript" || true)
[[ "$beeps_before" == 0 ]] || fail "beeps without swap: $(grep ' beep ' "$work/transcript" | head -n 4 | tr '\n' ' ')"

if ! swapon "$swapfile" 2>"$work/swapon.err"; then
  echo "SKIP: swapon is refused here: $(cat "$work/swapon.err")" >&2
  exit 77
fi
areas+=("$swapfile")
expect_swap_titles 2

# page_out MIB: a helper pages MIB MiB out and holds them; the swap in use
# it added, in KiB, is in $grown.
page_out() {
  local out="$work/pageout.$1" used0 end
  used0=$(swaps | cut -d' ' -f1)
  "$PAGEOUT" "$1" >"$out" 2>&1 &
  helpers+=($!)
  end=$((SECONDS + 20))
  until grep -q paged "$out" || ((SECONDS >= end)); do sleep 0.05; done
  grep -q paged "$out" || fail "the helper did not page out: $(cat "$out")"
  grown=$(($(swaps | cut -d' ' -f1) - used0))
}

# 16 MiB paged out, then 64 MiB more: the second growth is from a size that
# is not 0, so it beeps low then high.
page_out 16
expect_swap_titles 2
beeps=$(grep -c ' beep ' "$work/transcript" || true)
page_out 64
expect_swap_titles 3
if ((grown >= 32768)); then
  grep -A1 ' beep 1760 100' <(tail -n +$((beeps + 1)) <(grep ' beep ' "$work/transcript")) | grep -q ' beep 3520 100' ||
    fail "no rising beeps when the swap grew by $grown KiB"
else
  echo "note: the kernel paged out only $grown KiB here; the beeps are not checked" >&2
fi

# A second area, on a loop device: the two are summed.
dd if=/dev/zero of="$work/swap2" bs=1M count=32 status=none
loop=$(losetup -f --show "$work/swap2") || fail "no loop device for the second area"
mkswap "$loop" >/dev/null && swapon "$loop" || fail "cannot turn the second area on"
areas+=("$loop")
expect_swap_titles 2

# The memory freed, then every area off: size 0 and the home's free space,
# and after the change no alarm.
kill "${helpers[@]}" && wait "${helpers[@]}" 2>/dev/null
helpers=()
expect_swap_titles 2
swapoff "$loop" && swapoff "$swapfile" || fail "swapoff failed"
areas=()
expect_no_swap_titles 1
beeps=$(grep -c ' beep ' "$work/transcript" || true)
expect_no_swap_titles 3
[[ $(grep -c ' beep ' "$work/transcript" || true) == "$beeps" ]] ||
  fail "beeps at refreshes without swap: $(grep ' beep ' "$work/transcript" | tail -n 4 | tr '\n' ' ')"

kill "$monitor" 2>/dev/null && wait "$monitor" 2>/dev/null
monitor=
finish
