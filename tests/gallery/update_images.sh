#!/usr/bin/env bash
# update_images.sh [CONTROL_GALLERY]
#
# Takes the README's pictures again: runs gallery_shots.script headless and
# copies its pictures to docs/images/; the picture of the open menus comes
# from a screen just larger than the gallery's main window, so that it shows
# little empty desktop. CONTROL_GALLERY defaults to the release build's binary.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
program=$(realpath "${1:-$root/build/release/bin/control_gallery}")
work=$(mktemp -d "${TMPDIR:-/tmp}/gallery-images.XXXXXX")
trap 'rm -rf "$work"' EXIT
# One run on the ordinary screen for the windows, one on a screen just larger
# than the main window for the whole screen with the menus open.
shots() {
  local dir=$work/$1
  mkdir -p "$dir/prefix" "$dir/home"
  cp "$here/gallery_shots.script" "$dir/shots.script"
  env -u DISPLAY HOME="$dir/home" XDG_DATA_HOME="$dir/home/.local/share" OS2HOST_PREFIX="$dir/prefix" \
    OS2HOST_DRIVER=headless OS2HOST_SCREEN="$1" OS2HOST_SCRIPT="$dir/shots.script" \
    OS2HOST_TRANSCRIPT="$dir/transcript" timeout 120 "$program" >/dev/null
}
shots 1024x768
shots 460x320
mkdir -p "$root/docs/images"
for name in gallery msgbox-error msgbox-warning msgbox-information msgbox-question fontdlg; do
  cp "$work/1024x768/$name.png" "$root/docs/images/$name.png"
done
cp "$work/460x320/menu.png" "$root/docs/images/menu.png"
echo "docs/images: gallery, menu, four message boxes and the font dialog written"
