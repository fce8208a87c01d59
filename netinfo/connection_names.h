// The IPv4 interfaces of the machine with their friendly connection names,
// the names netsh knows the connections by, and the adapter GUID text that
// joins them with the adapter list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct NetworkFunctions;

struct ConnectionNameEntry {
  std::uint32_t Index = 0;
  std::string Name;          // the device name, in the OEM code page
  std::string FriendlyName;  // in the OEM code page; empty when the lookup wrote nothing
  std::string AdapterGuid;   // Name from its first "{" on
};
using ConnectionNameTable = std::vector<ConnectionNameEntry>;

// Empties the table and fills it with one entry per interface, in the order
// of the interface table; empty when the table cannot be read.
void BuildConnectionNameTable(ConnectionNameTable& table);
void BuildConnectionNameTable(const NetworkFunctions& functions, ConnectionNameTable& table);

// A UTF-16LE text of at most byteSize bytes, null-terminated or cut at the
// buffer's end, in the OEM code page; empty for no source or a failed
// conversion.
std::string WideToOemText(const std::uint8_t* source, std::size_t byteSize);
