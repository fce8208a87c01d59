#include "netinfo/adapter_inventory.h"

#include "netinfo/adapter_rules.h"
#include "netinfo/connection_names.h"
#include "netinfo/network_functions.h"

namespace {

std::string TextOf(const char (&array)[16]) { return FixedText(array, sizeof array); }

// Only the fields before the lease times are read, and nodes are reached
// through Next: the system's nodes may be larger than this declaration says.
AdapterRecord RecordOf(const NetworkFunctions& functions, const IP_ADAPTER_INFO& node,
                       const ConnectionNameTable& table) {
  AdapterRecord record;
  record.AdapterName = FixedText(node.AdapterName, sizeof node.AdapterName);
  record.Description = FixedText(node.Description, sizeof node.Description);
  record.Type = static_cast<std::int32_t>(node.Type);
  record.TypeName = AdapterTypeName(record.Type);
  record.MacAddress = MacAddressText(node.Address, node.AddressLength);
  record.IpAddress = TextOf(node.IpAddressList.IpAddress.String);
  record.IpMask = TextOf(node.IpAddressList.IpMask.String);
  record.Gateway = TextOf(node.GatewayList.IpAddress.String);
  GetDnsServers(functions, node.Index, record.PrimaryDns, record.SecondaryDns);
  record.ConnectionName = ConnectionNameFor(table, record.AdapterName);
  return record;
}

}  // namespace

std::int32_t EnumerateAdapters(std::vector<AdapterRecord>& records) {
  return EnumerateAdapters(SystemNetworkFunctions(), records);
}

std::int32_t EnumerateAdapters(const NetworkFunctions& functions,
                               std::vector<AdapterRecord>& records) {
  records.clear();
  ConnectionNameTable table;
  BuildConnectionNameTable(functions, table);
  ULONG size = 0;
  if (functions.getAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW) return 0;
  std::vector<std::uint8_t> buffer(size, 0);
  auto* first = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
  if (functions.getAdaptersInfo(first, &size) != NO_ERROR) return 0;
  for (const IP_ADAPTER_INFO* node = first; node != nullptr; node = node->Next) {
    records.push_back(RecordOf(functions, *node, table));
  }
  return static_cast<std::int32_t>(records.size());
}

bool GetDnsServers(std::uint32_t adapterIndex, std::string& primary, std::string& secondary) {
  return GetDnsServers(SystemNetworkFunctions(), adapterIndex, primary, secondary);
}

bool GetDnsServers(const NetworkFunctions& functions, std::uint32_t adapterIndex,
                   std::string& primary, std::string& secondary) {
  primary.clear();
  secondary.clear();
  ULONG size = 0;
  if (functions.getPerAdapterInfo(adapterIndex, nullptr, &size) != ERROR_BUFFER_OVERFLOW) {
    return false;
  }
  std::vector<std::uint8_t> buffer(size, 0);
  auto* info = reinterpret_cast<IP_PER_ADAPTER_INFO*>(buffer.data());
  if (functions.getPerAdapterInfo(adapterIndex, info, &size) != NO_ERROR) return false;
  int position = 1;
  for (const IP_ADDR_STRING* server = &info->DnsServerList; server != nullptr;
       server = server->Next, ++position) {
    if (position == 1) primary = TextOf(server->IpAddress.String);
    if (position == 2) secondary = TextOf(server->IpAddress.String);
  }
  return true;
}
