#!/usr/bin/env bash
# check-release-checksums.sh BUILD VERSION: the .sha256 file beside the
# release ZIP that CPack made in the build folder holds three lines: the
# program's, the ZIP's and the test pack's. sha256sum -c takes them where the
# ZIPs have been unpacked beside themselves. The program here is the one
# built, which the release test finds byte-identical to the ZIP's copy.
set -euo pipefail
build=$1
stem=NetworkSwitcher-$2-win32
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/$stem.zip" "$build/$stem-tests.zip" "$build/$stem.sha256" "$build/ui/NetworkSwitcher.exe" \
  "$work/"
cd "$work"
[ "$(wc -l <"$stem.sha256")" -eq 3 ] || { echo "$stem.sha256 does not hold three lines" >&2; exit 1; }
grep -q "  NetworkSwitcher.exe\$" "$stem.sha256"
grep -q "  $stem.zip\$" "$stem.sha256"
grep -q "  $stem-tests.zip\$" "$stem.sha256"
sha256sum -c "$stem.sha256"
