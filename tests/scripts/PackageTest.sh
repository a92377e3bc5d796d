#!/usr/bin/env bash
# The Debian package made from the build tree under test: lintian finds no error, and
# unpacked into a scratch root (no install, no chroot) its programs run from there, give
# the one version the package has, install the clock and draw it.
set -euo pipefail
top=$1 build=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ovalmere-package-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

deb=$("$top/scripts/package" --from "$build" --out "$scratch" 2>"$scratch/package.log" | tail -n 1) ||
  { cat "$scratch/package.log" >&2; fail "scripts/package failed"; }
lintian --fail-on error "$deb" >"$scratch/lintian.log" 2>&1 || { cat "$scratch/lintian.log" >&2; fail "lintian: errors in $deb"; }

version=$(dpkg-deb -f "$deb" Version)
dpkg-deb -x "$deb" "$scratch/root"
root=$scratch/root
lib=$(ls -d "$root"/usr/lib/*/ovalmere)
[ -x "$root/usr/bin/today" ] && [ -x "$root/usr/bin/ovalmere" ] || fail "no programs in /usr/bin"
[ -f "$lib/libplatform.so" ] && [ -f "$lib/Ovalmere.so" ] || fail "no platform or clock in ${lib#"$root"}"
[ "$("$root/usr/bin/today" --version)" = "today $version" ] || fail "today --version is not $version"
[ "$("$root/usr/bin/ovalmere" --version)" = "ovalmere $version" ] || fail "ovalmere --version is not $version"
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2' || fail "Depends lacks the SDL2 library the programs link"
for page in man1/today.1.gz man1/ovalmere.1.gz man5/ovalmere.5.gz; do
  [ -f "$root/usr/share/man/$page" ] || fail "no manual page $page"
done

device=$scratch/device
mkdir "$device"
"$root/usr/bin/today" install "$lib/Ovalmere.so" --root "$device" >/dev/null || fail "today install from the package failed"
"$root/usr/bin/today" snapshot "$scratch/today.png" --root "$device" --time "2010-03-05 14:07" ||
  fail "today snapshot from the package failed"
[ "$(head -c 8 "$scratch/today.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the snapshot is no PNG"
echo "package test: $(basename "$deb") passes"
