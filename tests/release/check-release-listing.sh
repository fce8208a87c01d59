#!/usr/bin/env bash
# check-release-listing.sh BUILD VERSION WRITER PYTHON: the release ZIP that
# CPack made in the build folder as Debian's unzip and 7-Zip list it: both
# show the guide as 使用说明.txt, and the entries come in the fixed order of
# their names. The writer of the fixed entries (fixed-zip-entries.py, run by
# PYTHON) puts them in that order whatever order it finds them in.
set -euo pipefail
export LC_ALL=C.UTF-8
zip=$1/NetworkSwitcher-$2-win32.zip
writer=$3 python=$4
fail() {
  echo "$1" >&2
  exit 1
}

# zipinfo lists the central directory in its order.
names=$(unzip -Z1 "$zip")
[ "$names" = $'NetworkSwitcher.exe\n使用说明.txt' ] || fail "unzip lists, in this order: $names"
listing=$(unzip -l "$zip")
grep -q ' 使用说明\.txt$' <<<"$listing" || fail "unzip -l: $listing"
listing=$(7zz l "$zip")
grep -q ' 使用说明\.txt$' <<<"$listing" || fail "7zz l: $listing"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$python" - "$work/scrambled.zip" <<'PY'
import sys
import zipfile
with zipfile.ZipFile(sys.argv[1], "w") as packed:
    for name in ("使用说明.txt", "b.txt", "NetworkSwitcher.exe", "a.txt"):
        packed.writestr(name, name)
PY
"$python" "$writer" "$work/scrambled.zip" 0
names=$(unzip -Z1 "$work/scrambled.zip")
[ "$names" = $'NetworkSwitcher.exe\na.txt\nb.txt\n使用说明.txt' ] || fail "written in this order: $names"
echo "unzip and 7-Zip list 使用说明.txt, and the entries come in the order of their names"
