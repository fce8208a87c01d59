#!/usr/bin/env bash
# check-release-checksums.sh BUILD VERSION: the .sha256 file beside the
# release ZIP that CPack made in the build folder holds two lines, the
# program's and the ZIP's, and sha256sum -c takes them where the ZIP has been
# unpacked beside itself (the program here is the one built, which the
# release test finds byte-identical to the ZIP's copy).
set -euo pipefail
build=$1
stem=NetworkSwitcher-$2-win32
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/$stem.zip" "$build/$stem.sha256" "$build/ui/NetworkSwitcher.exe" "$work/"
cd "$work"
[ "$(wc -l <"$stem.sha256")" -eq 2 ] || { echo "$stem.sha256 does not hold two lines" >&2; exit 1; }
grep -q "  NetworkSwitcher.exe\$" "$stem.sha256"
grep -q "  $stem.zip\$" "$stem.sha256"
sha256sum -c "$stem.sha256"
