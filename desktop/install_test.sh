#!/usr/bin/env bash
# cmake --install into a scratch prefix gives a program that runs from its
# link in bin/, finds its libraries, and a desktop that finds its entry,
# icons and manual page.
set -euo pipefail
: "${BUILD_DIR:?BUILD_DIR must name the build directory}"
dest=$(mktemp -d "${TMPDIR:-/tmp}/install-test.XXXXXX")
trap 'rm -rf "$dest"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$BUILD_DIR" --prefix "$dest" >/dev/null
[[ -L "$dest/bin/tarnvik2" ]] || fail "no link bin/tarnvik2"
out=$(env -u LD_LIBRARY_PATH "$dest/bin/tarnvik2" --version) || fail "the installed program does not run"
[[ "$out" == tarnvik2\ * ]] || fail "--version printed '$out'"
real=$(readlink -f "$dest/bin/tarnvik2")
dir=$(dirname "$real")
[[ -e "$dir/libos2host.so" ]] || fail "libos2host.so is not beside the program"
# The libraries are found through the program's own RUNPATH, not the build.
# (Read whole first: a grep that stops at its match would end ldd by SIGPIPE,
# which pipefail takes for a failure.)
libs=$(ldd "$real")
if grep -q "$BUILD_DIR" <<<"$libs"; then fail "the installed program still uses the build's libraries"; fi
grep -q "libos2host.so => $dir/libos2host.so" <<<"$libs" || fail "libos2host.so is not found beside the program"
[[ -s "$dest/share/applications/tarnvik2.desktop" ]] || fail "no menu entry"
grep -qx 'Exec=tarnvik2' "$dest/share/applications/tarnvik2.desktop" || fail "the menu entry does not start tarnvik2"
for size in 16 32 48 256; do
  [[ -s "$dest/share/icons/hicolor/${size}x${size}/apps/tarnvik2.png" ]] || fail "no ${size}px icon"
done
[[ -s "$dest/share/man/man1/tarnvik2.1" ]] || fail "no manual page"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$dest/share/applications/tarnvik2.desktop" || fail "the menu entry does not validate"
fi
[[ $failures -eq 0 ]] || { echo "$failures check(s) failed" >&2; exit 1; }
