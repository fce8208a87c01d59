#!/usr/bin/env bash
# Installs everything that building, running and testing need on Debian 12,
# from Debian's own archive. Quick when all is in place already.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  g++-mingw-w64-i686 libz-mingw-w64-dev cmake ninja-build
  wine wine32:i386 wine64 xvfb xauth fonts-wqy-microhei fonts-wine
  googletest dpkg-dev imagemagick file iproute2 python3 unzip 7zip locales xdotool e2fsprogs
)

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

updated=no
apt_update() {
  [ "$updated" = yes ] && return
  as_root apt-get update -q
  updated=yes
}

missing_packages() {
  local package
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' \
      || echo "$package"
  done
}

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
fi
missing=$(missing_packages)
if [ -n "$missing" ]; then
  apt_update
  # shellcheck disable=SC2086
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
fi

# libpng comes from Debian's source package, built by CMake with the program.
libpng=$root/.deps/libpng
if [ ! -f "$libpng/png.h" ]; then
  if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    # deb-src entries for the archives the machine already uses.
    stanzas=$(for file in /etc/apt/sources.list.d/*.sources; do
      if [ -f "$file" ]; then awk -f "$root/tools/deb-src.awk" "$file"; fi
    done)
    lines=$(sed -n 's/^deb /deb-src /p' /etc/apt/sources.list 2>/dev/null || true)
    list=/etc/apt/sources.list.d/networkswitcher-deb-src
    if [ -n "$stanzas" ]; then printf '%s\n' "$stanzas" | as_root tee "$list.sources" >/dev/null; fi
    if [ -n "$lines" ]; then printf '%s\n' "$lines" | as_root tee "$list.list" >/dev/null; fi
    updated=no
  fi
  apt_update
  work=$(mktemp -d)
  # The newest source first; a mirror may lack it, then an earlier one.
  versions=$(apt-cache showsrc libpng1.6 | awk '/^Version:/ { print $2 }' | sort -rV)
  fetched=no
  for version in "" $versions; do
    if (cd "$work" && apt-get source -q "libpng1.6${version:+=$version}" >/dev/null 2>&1); then
      fetched=yes
      break
    fi
    rm -rf "${work:?}"/*
  done
  [ "$fetched" = yes ] || { echo "setup: cannot fetch the source of libpng1.6" >&2; exit 1; }
  mkdir -p "$root/.deps"
  rm -rf "$libpng"
  mv "$work"/libpng1.6-*/ "$libpng"
  rm -rf "$work"
fi
