// Every network adapter of the machine with its connection name, hardware
// address, first IPv4 address, mask and gateway and its first two DNS
// servers, as texts ready to show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct NetworkFunctions;

struct AdapterRecord {
  std::string AdapterName;     // the adapter's GUID in braces
  std::string Description;
  std::string ConnectionName;  // the friendly name netsh knows it by; empty when unknown
  std::int32_t Type = 0;
  std::string TypeName;
  std::string MacAddress;      // 00-1A-2B-3C-4D-5E
  std::string IpAddress;       // the first address only
  std::string IpMask;
  std::string Gateway;         // the first gateway only
  std::string PrimaryDns;
  std::string SecondaryDns;
};

// Empties the records and fills them in the order the system lists the
// adapters; returns their number. The connection names are read first.
std::int32_t EnumerateAdapters(std::vector<AdapterRecord>& records);
std::int32_t EnumerateAdapters(const NetworkFunctions& functions,
                               std::vector<AdapterRecord>& records);

// The adapter's first two DNS servers; false (both empty) when its list
// cannot be read.
bool GetDnsServers(std::uint32_t adapterIndex, std::string& primary, std::string& secondary);
bool GetDnsServers(const NetworkFunctions& functions, std::uint32_t adapterIndex,
                   std::string& primary, std::string& secondary);
