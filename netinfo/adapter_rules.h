// Pure rules of adapter discovery: hardware addresses as text, type names,
// the GUID tail of an interface name, texts of fixed arrays, the walk over
// the interface table and the join by GUID. No Windows calls here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "netinfo/connection_names.h"

// Upper-case two-digit pairs joined by "-": 00-0A-FF. Never more than the
// eight bytes a hardware address has room for.
std::string MacAddressText(const std::uint8_t* address, std::uint32_t length);

// "ETHERNET", "IEEE80211" and the other named types; any other value in
// decimal, a minus sign in front when negative.
std::string AdapterTypeName(std::int32_t type);

// From the first "{" to the end, or the whole name when it has none. A byte
// of 0x80 or more goes with the next one as one double-byte character, so a
// "{" that is its second byte is not taken.
std::string AdapterGuidOf(const std::string& name);

// The bytes before the first zero, or the whole array when it has none.
std::string FixedText(const char* array, std::size_t size);

// One entry of the IPv4 interface table: its index and the 256 bytes of its
// UTF-16 name.
struct InterfaceEntry {
  std::uint32_t index = 0;
  std::array<std::uint8_t, 256> name = {};
};

// The entries of an IP_INTERFACE_INFO buffer: NumAdapters (signed; 0 or less
// gives none) entries of 260 bytes from byte 4 on. Nothing at or past the
// reported size is read; an entry's part there counts as zero bytes, and
// entries that would start there are not made.
std::vector<InterfaceEntry> InterfaceEntries(const std::uint8_t* buffer, std::size_t size);

// The friendly name of the first entry whose GUID text equals the adapter's
// name, byte for byte; empty when none does.
std::string ConnectionNameFor(const ConnectionNameTable& table, const std::string& adapterName);
