#!/usr/bin/env bash
# run-netns-test.sh TEST-EXE INSTALL-STANDINS-EXE [TEST-ARGUMENTS...]: runs the
# discovery test program under Wine inside a network namespace of its own.
# The namespace's interfaces, addresses, routes and name servers are made here
# and read back from Linux for the test to compare with. Exits 77 (skipped)
# where namespaces cannot be made. Needs root.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
test_exe=$1
install_exe=$2
build=$(dirname "$(dirname "$test_exe")")
template=${WINEPREFIX:-}
[ -n "$template" ] || template=$build/wineprefix

ns=nswitch$$
peer=${ns}p
# In the build folder: the copy of the prefix is large for a /tmp in memory.
mkdir -p "$build/tmp"
work=$(mktemp -d "$build/tmp/netns.XXXXXX")
prefix=$work/prefix

cleanup() {
  if [ -d "$prefix" ]; then
    WINEPREFIX=$prefix wineserver -k 2>/dev/null
    WINEPREFIX=$prefix wineserver -w 2>/dev/null
    # The prefix names its server's folder in /tmp; nothing else goes.
    server=$(cat "$prefix/wineserver" 2>/dev/null || true)
    case $server in wine-?*) rm -rf "/tmp/$server" ;; esac
  fi
  rm -rf "$work"
  ip netns del "$ns" 2>/dev/null
  ip netns del "$peer" 2>/dev/null
  rm -rf "/etc/netns/$ns"
  rmdir /etc/netns 2>/dev/null
}
trap cleanup EXIT

skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}

[ "$(id -u)" = 0 ] || skip "network namespaces need root"
command -v ip >/dev/null || skip "no ip command (iproute2)"
ip netns add "$ns" 2>"$work/netns.err" || skip "this machine allows no network namespace: $(cat "$work/netns.err")"
ip netns add "$peer" || skip "no second network namespace"
[ -f "$template/system.reg" ] || { echo "no Wine prefix at $template" >&2; exit 1; }

# Two wired interfaces; their peers sit in a second namespace, out of sight.
# The kernel may lack dummy interfaces; veth pairs it has.
in_ns() { ip netns exec "$ns" "$@"; }
ip link add sw0 netns "$ns" index 20 address 02:00:5e:10:20:30 type veth peer name sw0p netns "$peer" \
  2>"$work/veth.err" || skip "this machine makes no veth interfaces: $(cat "$work/veth.err")"
ip link add sw1 netns "$ns" index 21 address 02:00:5e:a0:b0:c0 type veth peer name sw1p netns "$peer"
in_ns true 2>"$work/exec.err" || skip "cannot enter the namespace: $(cat "$work/exec.err")"
ip -n "$peer" link set sw0p up
ip -n "$peer" link set sw1p up
in_ns ip link set lo up
in_ns ip addr add 10.20.30.40/24 dev sw0
in_ns ip addr add 10.20.31.41/16 dev sw0
in_ns ip link set sw0 up
in_ns ip addr add 192.168.77.5/24 dev sw1
in_ns ip link set sw1 up
in_ns ip route add default via 10.20.30.1 dev sw0
mkdir -p "/etc/netns/$ns"
printf 'nameserver 10.0.0.53\nnameserver 10.0.0.54\nnameserver 10.0.0.55\n' >"/etc/netns/$ns/resolv.conf"

# What Linux says, for the test to compare Windows' view with.
export NETNS_INTERFACES="sw0 sw1"
for name in sw0 sw1; do
  index=$(in_ns cat "/sys/class/net/$name/ifindex")
  mac=$(in_ns cat "/sys/class/net/$name/address")
  first=$(in_ns ip -4 -o addr show dev "$name" | awk '{ print $4; exit }')
  gateway=$(in_ns ip -4 route show default dev "$name" | awk '{ print $3; exit }')
  export "NETNS_${name}_INDEX=$index" "NETNS_${name}_MAC=$mac" \
    "NETNS_${name}_ADDRESS=${first%/*}" "NETNS_${name}_PREFIX=${first#*/}" \
    "NETNS_${name}_GATEWAY=$gateway"
done
NETNS_DNS=$(in_ns awk '$1 == "nameserver" { printf "%s ", $2 }' /etc/resolv.conf)
export NETNS_DNS

# A prefix of its own, so that its server and its network service start in
# the namespace; a server of the template's outside would report the host.
# The template is the run's own prefix, where other tests make and remove
# temporary files meanwhile: a copy that one of them vanished from is made
# again.
for attempt in 1 2 3; do
  rm -rf "$prefix"
  cp -a "$template" "$prefix" 2>/dev/null && break
  [ "$attempt" = 3 ] && { echo "cannot copy the prefix $template" >&2; exit 1; }
done
rm -f "$prefix/wineserver"
# shellcheck source=../../tools/wine-env
. "$here/../../tools/wine-env"
unset DISPLAY
export WINEPREFIX=$prefix
in_ns timeout 120 wine "$install_exe" >/dev/null || { echo "cannot install the stand-ins" >&2; exit 1; }
in_ns env LC_ALL=zh_CN.UTF-8 timeout 120 wine "$test_exe" "${@:3}" 2>&1 | tr -d '\r'
exit "${PIPESTATUS[0]}"
