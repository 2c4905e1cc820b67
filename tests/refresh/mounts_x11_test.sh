#!/usr/bin/env bash
# The drive list follows the mounts, on a real X server and the real clock:
# a loop-mounted ext4 image is listed, leaves the list when it is unmounted,
# comes back when it is mounted again, and a second image mounted later gets
# the next free letter in the host's part of the drive map. The list's
# height tells how many drives it shows. Needs root for losetup and mount;
# skips with the reason where they are refused.
set -uo pipefail
source "$(dirname "$0")/../x11/xvfb_lib.sh"
: "${TARNVIK2:?}" "${SETTINGS_TOOL:?}"

if [[ $(id -u) != 0 ]]; then
  echo "SKIP: loop devices and mounts need root" >&2
  exit $SKIP
fi

loops=()
mounted=()
mounts_cleanup() {
  local m l
  for m in "${mounted[@]}"; do umount "$m" 2>/dev/null; done
  for l in "${loops[@]}"; do losetup -d "$l" 2>/dev/null; done
  cleanup
}
trap mounts_cleanup EXIT

# image NAME: a 64 MiB ext4 image on a loop device of its own, in $dev.
image() {
  dd if=/dev/zero of="$work/$1.img" bs=1M count=64 status=none && mkfs.ext4 -q -F "$work/$1.img" ||
    fail "cannot make the image $1"
  if ! dev=$(losetup -f --show "$work/$1.img" 2>"$work/losetup.err"); then
    echo "SKIP: no loop device here: $(cat "$work/losetup.err")" >&2
    exit $SKIP
  fi
  loops+=("$dev")
  mkdir -p "$work/$1"
}
mount_image() {  # DEVICE NAME
  if ! mount "$1" "$work/$2" 2>"$work/mount.err"; then
    echo "SKIP: mounting is refused here: $(cat "$work/mount.err")" >&2
    exit $SKIP
  fi
  mounted+=("$work/$2")
}

image e
e_dev=$dev
mount_image "$e_dev" e

xvfb_start
mkdir -p "$work/prefix/drive_c" "$work/home" "$work/rt"
chmod 700 "$work/rt"
# The marker is the line the host writes under the drives it generates.
marker='# ---- kept by the host: file systems mounted later get their letters below ----'
printf '%s\n' "C: local drive_c free=100M total=1G" "E: local $work/e mount=$e_dev" \
  "S: swap used=20M total=120M" "$marker" >"$work/prefix/drives"
printf 'SWAPPATH=S:\\\r\n' >"$work/prefix/drive_c/CONFIG.SYS"
host() {
  env HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/rt" \
    OS2HOST_PREFIX="$work/prefix" OS2HOST_DRIVER=x11 "$@"
}
host "$SETTINGS_TOOL" write 'C:\TARNVIK2.INI' DisplayMode=110 ShowDate=0 ShowClock=0 RefreshInterval=1000 \
  BeepOnChange=0 MonitorX=40 MonitorY=100 || fail "cannot write the record"
spawn host "$TARNVIK2" '/I:C:\'

monitor=
find_monitor() { monitor=$(drawn_window Tarnvik); }
wait_for 20 find_monitor || fail "no monitor window"

# The machine's own file systems get letters in the host's part at the
# start, so the list is C:, E:, S: and those; its height tells how many (22
# pixels of title, 14 a drive).
h=
height() { read -r _ _ _ h < <(geometry "$monitor"); }
at_least_three() { height; ((h >= 22 + 3 * 14)); }
wait_for 10 at_least_three || fail "C:, E: and S: not listed (height $h)"
sleep 1.5
height
h0=$h
listed() { height; [[ "$h" == "$1" ]]; }

umount "$work/e" || fail "umount failed"
mounted=()
wait_for 10 listed $((h0 - 14)) || fail "E: is still listed after umount (height $h, was $h0)"

mount_image "$e_dev" e
wait_for 10 listed "$h0" || fail "E: did not come back when mounted again (height $h, was $h0)"

image f
mount_image "$dev" f
wait_for 10 listed $((h0 + 14)) || fail "the image mounted later is not listed (height $h, was $h0)"
grep -qxF "F: local $work/f mount=$dev" "$work/prefix/drives" ||
  fail "no F: for the new mount in the drive map: $(tail -n 2 "$work/prefix/drives")"
echo "all checks passed"
