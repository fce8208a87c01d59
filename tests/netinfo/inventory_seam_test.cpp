// The inventory and the connection name table on IP Helper and router
// configuration data of the test's choosing, handed out by functions that
// stand where the system's are bound. The code-page conversion is Windows'.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "evidence.h"
#include "netinfo/adapter_inventory.h"
#include "netinfo/connection_names.h"
#include "netinfo/network_functions.h"

namespace {

// A connection name as the program gives it, in this PC's OEM code page: on
// a PC whose code page has no Chinese, a Chinese name has no truer form.
std::string OemForm(const std::wstring& name) { return BytesOf(name, CP_OEMCP); }

struct FakeAdapter {
  std::string name, description;
  std::vector<std::uint8_t> mac;
  UINT addressLength = 6;
  DWORD index = 0;
  UINT type = MIB_IF_TYPE_ETHERNET;
  std::vector<std::pair<std::string, std::string>> addresses;  // address, mask
  std::vector<std::string> gateways;
};

struct FakeInterface {
  ULONG index;
  std::wstring name;
};

// What the fake functions hand out, and what they were asked.
struct FakeNetwork {
  std::vector<FakeAdapter> adapters;
  DWORD adaptersSecondResult = NO_ERROR;
  bool noAdapters = false;                      // the first call says there are none
  bool scattered = false;  // nodes out of memory order with gaps between, as Windows may lay them
  std::map<DWORD, std::vector<std::string>> dns;  // an index not here: its query fails
  DWORD dnsSecondResult = NO_ERROR;
  std::vector<FakeInterface> interfaces;
  std::map<std::wstring, std::wstring> friendlyNames;  // by the whole interface name
  bool failConnect = false;
  int connects = 0, disconnects = 0, lookups = 0;
  std::vector<HANDLE> lookupHandles;
};

FakeNetwork* fake = nullptr;
char fakeHandle;

void CopyText(char* to, std::size_t size, const std::string& text) {
  std::memset(to, 0, size);
  std::memcpy(to, text.data(), std::min(size, text.size()));
}

void FillAddress(IP_ADDR_STRING* entry, const std::string& address, const std::string& mask) {
  CopyText(entry->IpAddress.String, sizeof entry->IpAddress.String, address);
  CopyText(entry->IpMask.String, sizeof entry->IpMask.String, mask);
}

// Lays out address entries: the first in place, the others from *spare on.
void FillAddressList(IP_ADDR_STRING* first, IP_ADDR_STRING** spare,
                     const std::vector<std::pair<std::string, std::string>>& entries) {
  IP_ADDR_STRING* last = first;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    IP_ADDR_STRING* entry = i == 0 ? first : (*spare)++;
    FillAddress(entry, entries[i].first, entries[i].second);
    if (i > 0) last->Next = entry;
    last = entry;
  }
}

std::size_t SparesFor(std::size_t entries) { return entries > 1 ? entries - 1 : 0; }

constexpr std::size_t kNodeGap = 24;

// Node i of the list: packed in order, or scattered with the first node at
// the buffer's start and the others after it from the far end backwards.
IP_ADAPTER_INFO* NodeAt(PIP_ADAPTER_INFO buffer, std::size_t i) {
  if (!fake->scattered) return buffer + i;
  const std::size_t slot = i == 0 ? 0 : fake->adapters.size() - i;
  return reinterpret_cast<IP_ADAPTER_INFO*>(reinterpret_cast<char*>(buffer) +
                                            slot * (sizeof(IP_ADAPTER_INFO) + kNodeGap));
}

DWORD WINAPI FakeGetAdaptersInfo(PIP_ADAPTER_INFO buffer, PULONG size) {
  if (fake->noAdapters) return ERROR_NO_DATA;
  std::size_t spares = 0;
  for (const FakeAdapter& adapter : fake->adapters) {
    spares += SparesFor(adapter.addresses.size()) + SparesFor(adapter.gateways.size());
  }
  const std::size_t nodeSize = sizeof(IP_ADAPTER_INFO) + (fake->scattered ? kNodeGap : 0);
  const ULONG needed = static_cast<ULONG>(fake->adapters.size() * nodeSize +
                                          spares * sizeof(IP_ADDR_STRING));
  if (buffer == nullptr || *size < needed) {
    *size = needed;
    return ERROR_BUFFER_OVERFLOW;
  }
  if (fake->adaptersSecondResult != NO_ERROR) return fake->adaptersSecondResult;
  auto* spare = reinterpret_cast<IP_ADDR_STRING*>(reinterpret_cast<char*>(buffer) +
                                                  fake->adapters.size() * nodeSize);
  for (std::size_t i = 0; i < fake->adapters.size(); ++i) {
    const FakeAdapter& adapter = fake->adapters[i];
    IP_ADAPTER_INFO& node = *NodeAt(buffer, i);
    node.Next = i + 1 < fake->adapters.size() ? NodeAt(buffer, i + 1) : nullptr;
    CopyText(node.AdapterName, sizeof node.AdapterName, adapter.name);
    CopyText(node.Description, sizeof node.Description, adapter.description);
    node.AddressLength = adapter.addressLength;
    std::memcpy(node.Address, adapter.mac.data(), std::min<std::size_t>(8, adapter.mac.size()));
    node.Index = adapter.index;
    node.Type = adapter.type;
    FillAddressList(&node.IpAddressList, &spare, adapter.addresses);
    std::vector<std::pair<std::string, std::string>> gateways;
    for (const std::string& gateway : adapter.gateways) gateways.push_back({gateway, "255.255.255.255"});
    FillAddressList(&node.GatewayList, &spare, gateways);
  }
  return NO_ERROR;
}

DWORD WINAPI FakeGetPerAdapterInfo(ULONG index, PIP_PER_ADAPTER_INFO buffer, PULONG size) {
  const auto servers = fake->dns.find(index);
  if (servers == fake->dns.end()) return ERROR_NOT_SUPPORTED;
  const ULONG needed = static_cast<ULONG>(sizeof(IP_PER_ADAPTER_INFO) +
                                          SparesFor(servers->second.size()) * sizeof(IP_ADDR_STRING));
  if (buffer == nullptr || *size < needed) {
    *size = needed;
    return ERROR_BUFFER_OVERFLOW;
  }
  if (fake->dnsSecondResult != NO_ERROR) return fake->dnsSecondResult;
  auto* spare = reinterpret_cast<IP_ADDR_STRING*>(buffer + 1);
  std::vector<std::pair<std::string, std::string>> entries;
  for (const std::string& server : servers->second) entries.push_back({server, ""});
  FillAddressList(&buffer->DnsServerList, &spare, entries);
  return NO_ERROR;
}

DWORD WINAPI FakeGetInterfaceInfo(PIP_INTERFACE_INFO buffer, PULONG size) {
  const ULONG needed = static_cast<ULONG>(4 + 260 * fake->interfaces.size());
  if (fake->interfaces.empty()) return ERROR_NO_DATA;
  if (buffer == nullptr || *size < needed) {
    *size = needed;
    return ERROR_INSUFFICIENT_BUFFER;
  }
  buffer->NumAdapters = static_cast<LONG>(fake->interfaces.size());
  for (std::size_t k = 0; k < fake->interfaces.size(); ++k) {
    buffer->Adapter[k].Index = fake->interfaces[k].index;
    std::memset(buffer->Adapter[k].Name, 0, sizeof buffer->Adapter[k].Name);
    std::memcpy(buffer->Adapter[k].Name, fake->interfaces[k].name.c_str(),
                fake->interfaces[k].name.size() * sizeof(wchar_t));
  }
  return NO_ERROR;
}

DWORD WINAPI FakeConnect(LPWSTR server, HANDLE* config) {
  EXPECT_EQ(server, nullptr);
  EXPECT_EQ(*config, nullptr);
  ++fake->connects;
  if (fake->failConnect) return ERROR_ACCESS_DENIED;
  *config = &fakeHandle;
  return NO_ERROR;
}

DWORD WINAPI FakeGetFriendlyName(HANDLE config, PWCHAR name, PWCHAR buffer, DWORD size) {
  ++fake->lookups;
  fake->lookupHandles.push_back(config);
  EXPECT_EQ(size, 255u);
  if (config != &fakeHandle) return ERROR_INVALID_HANDLE;
  // Read no further than the 128 code units of the interface table's name.
  const auto found = fake->friendlyNames.find(std::wstring(name, wcsnlen(name, 128)));
  if (found == fake->friendlyNames.end()) return ERROR_NOT_FOUND;
  std::memcpy(buffer, found->second.c_str(),
              std::min<std::size_t>(size, (found->second.size() + 1) * sizeof(wchar_t)));
  return NO_ERROR;
}

VOID WINAPI FakeDisconnect(HANDLE config) {
  EXPECT_EQ(config, &fakeHandle);
  ++fake->disconnects;
}

const NetworkFunctions kFakeFunctions = {FakeGetAdaptersInfo, FakeGetPerAdapterInfo,
                                         FakeGetInterfaceInfo, FakeConnect,
                                         FakeGetFriendlyName,  FakeDisconnect};

const char kGuidA[] = "{11111111-AAAA-4000-8000-00000000000A}";
const char kGuidB[] = "{22222222-BBBB-4000-8000-00000000000B}";
const wchar_t kDeviceA[] = L"\\DEVICE\\TCPIP_{11111111-AAAA-4000-8000-00000000000A}";
const wchar_t kDeviceB[] = L"\\DEVICE\\TCPIP_{22222222-BBBB-4000-8000-00000000000B}";

class Discovery : public testing::Test {
 protected:
  Discovery() { fake = &network_; }
  ~Discovery() override { fake = nullptr; }

  FakeAdapter Adapter(const char* guid, DWORD index) {
    FakeAdapter adapter;
    adapter.name = guid;
    adapter.description = "Intel(R) PRO/1000 MT Network Connection #" + std::to_string(index);
    adapter.mac = {0x00, 0x0C, 0x29, 0xAB, 0x0D, 0xEF};
    adapter.index = index;
    adapter.addresses = {{"192.168.1.10", "255.255.255.0"}};
    adapter.gateways = {"192.168.1.1"};
    return adapter;
  }

  FakeNetwork network_;
};

TEST_F(Discovery, EveryFieldOfEveryAdapterInListOrder) {
  FakeAdapter first = Adapter(kGuidA, 11);
  first.addresses = {{"10.20.30.40", "255.255.255.0"}, {"10.20.31.41", "255.255.0.0"}};
  first.gateways = {"10.20.30.1", "10.20.30.2"};
  FakeAdapter second = Adapter(kGuidB, 12);
  second.type = 71;
  second.mac = {0x02, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x11, 0x22};
  second.addressLength = 8;
  second.gateways = {""};
  network_.adapters = {first, second};
  network_.dns = {{11, {"10.0.0.53", "10.0.0.54", "10.0.0.55"}}, {12, {"8.8.8.8"}}};
  network_.interfaces = {{11, kDeviceA}, {12, kDeviceB}};
  network_.friendlyNames = {{kDeviceA, L"本地连接"}};

  std::vector<AdapterRecord> records(3);  // replaced, not added to
  ASSERT_EQ(EnumerateAdapters(kFakeFunctions, records), 2);
  ASSERT_EQ(records.size(), 2u);
  const AdapterRecord& a = records[0];
  EXPECT_EQ(a.AdapterName, kGuidA);
  EXPECT_EQ(a.Description, "Intel(R) PRO/1000 MT Network Connection #11");
  EXPECT_EQ(a.ConnectionName, OemForm(L"本地连接"));
  EXPECT_EQ(a.Type, 6);
  EXPECT_EQ(a.TypeName, "ETHERNET");
  EXPECT_EQ(a.MacAddress, "00-0C-29-AB-0D-EF");
  EXPECT_EQ(a.IpAddress, "10.20.30.40");
  EXPECT_EQ(a.IpMask, "255.255.255.0");
  EXPECT_EQ(a.Gateway, "10.20.30.1");
  EXPECT_EQ(a.PrimaryDns, "10.0.0.53");
  EXPECT_EQ(a.SecondaryDns, "10.0.0.54");
  const AdapterRecord& b = records[1];
  EXPECT_EQ(b.AdapterName, kGuidB);
  EXPECT_EQ(b.ConnectionName, "");  // its lookup found nothing
  EXPECT_EQ(b.Type, 71);
  EXPECT_EQ(b.TypeName, "IEEE80211");
  EXPECT_EQ(b.MacAddress, "02-00-00-00-00-FF-11-22");
  EXPECT_EQ(b.IpAddress, "192.168.1.10");
  EXPECT_EQ(b.Gateway, "");
  EXPECT_EQ(b.PrimaryDns, "8.8.8.8");
  EXPECT_EQ(b.SecondaryDns, "");
  EXPECT_EQ(network_.connects, 1);
  EXPECT_EQ(network_.disconnects, 1);
}

// Windows does not promise nodes one after the other: only Next leads on.
TEST_F(Discovery, NodesAreFollowedByNextWhereverTheyLie) {
  FakeAdapter second = Adapter(kGuidB, 12);
  second.addresses = {{"10.0.0.2", "255.0.0.0"}, {"10.0.0.3", "255.0.0.0"}};
  FakeAdapter third = Adapter("{33333333-CCCC-4000-8000-00000000000C}", 13);
  third.gateways = {"172.16.0.1", "172.16.0.2"};
  network_.adapters = {Adapter(kGuidA, 11), second, third};
  network_.scattered = true;
  std::vector<AdapterRecord> records;
  ASSERT_EQ(EnumerateAdapters(kFakeFunctions, records), 3);
  EXPECT_EQ(records[0].AdapterName, kGuidA);
  EXPECT_EQ(records[1].AdapterName, kGuidB);
  EXPECT_EQ(records[1].IpAddress, "10.0.0.2");
  EXPECT_EQ(records[2].AdapterName, "{33333333-CCCC-4000-8000-00000000000C}");
  EXPECT_EQ(records[2].Description, "Intel(R) PRO/1000 MT Network Connection #13");
  EXPECT_EQ(records[2].Gateway, "172.16.0.1");
}

// Both 256-byte buffers full to their end, with no zero code unit in them:
// the lookup gets the interface name ended within its buffer, and neither
// text is read past its 256 bytes.
TEST_F(Discovery, FullNameBuffersAreReadNoFurtherThanTheirEnd) {
  const std::wstring full(128, L'N');
  network_.interfaces = {{11, full}};
  // The lookup writes 255 bytes: 127 whole code units and the low byte of the last.
  network_.friendlyNames = {{full.substr(0, 127), std::wstring(200, L'F')}};
  ConnectionNameTable table;
  BuildConnectionNameTable(kFakeFunctions, table);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].Name, std::string(128, 'N'));
  EXPECT_EQ(table[0].FriendlyName, std::string(128, 'F'));
}

// The connection names come in the OEM code page, as netsh reads its command
// line on a console. On a Chinese system that is 936 like the ANSI code page;
// the test runs a second time in a locale whose two code pages differ.
TEST_F(Discovery, FriendlyNamesComeInTheOemCodePage) {
  if (GetACP() == GetOEMCP()) GTEST_SKIP() << "the ANSI and OEM code pages are both " << GetACP();
  ASSERT_EQ(GetOEMCP(), 850u);
  ASSERT_EQ(GetACP(), 1252u);
  network_.interfaces = {{11, kDeviceA}};
  network_.friendlyNames = {{kDeviceA, L"Connexion r\u00E9seau"}};
  ConnectionNameTable table;
  BuildConnectionNameTable(kFakeFunctions, table);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].FriendlyName, "Connexion r\x82seau");  // 0xE9 in the ANSI code page
}

TEST_F(Discovery, DnsServersAsThePerAdapterListGivesThem) {
  struct Case {
    std::vector<std::string> servers;
    bool listed;
    const char *primary, *secondary;
  };
  const Case cases[] = {
      {{}, true, "", ""},
      {{"10.0.0.53"}, true, "10.0.0.53", ""},
      {{"10.0.0.53", "10.0.0.54", "10.0.0.55", "10.0.0.56"}, true, "10.0.0.53", "10.0.0.54"},
      {{"10.0.0.53"}, false, "", ""},  // the adapter's query fails
  };
  for (const Case& c : cases) {
    network_.dns.clear();
    if (c.listed) network_.dns[5] = c.servers;
    std::string primary = "old", secondary = "old";
    EXPECT_EQ(GetDnsServers(kFakeFunctions, 5, primary, secondary), c.listed);
    EXPECT_EQ(primary, c.primary);
    EXPECT_EQ(secondary, c.secondary);
  }
  network_.dns[5] = {"10.0.0.53"};
  network_.dnsSecondResult = ERROR_INVALID_PARAMETER;
  std::string primary = "old", secondary = "old";
  EXPECT_FALSE(GetDnsServers(kFakeFunctions, 5, primary, secondary));
  EXPECT_EQ(primary, "");
}

TEST_F(Discovery, AnAdapterWhoseDnsCannotBeReadIsListedAllTheSame) {
  network_.adapters = {Adapter(kGuidA, 11)};
  std::vector<AdapterRecord> records;
  ASSERT_EQ(EnumerateAdapters(kFakeFunctions, records), 1);
  EXPECT_EQ(records[0].IpAddress, "192.168.1.10");
  EXPECT_EQ(records[0].PrimaryDns, "");
}

TEST_F(Discovery, NoAdapterListGivesNoRecordsButTheNamesAreReadFirst) {
  network_.interfaces = {{11, kDeviceA}};
  network_.adapters = {Adapter(kGuidA, 11)};
  network_.adaptersSecondResult = ERROR_INVALID_DATA;
  std::vector<AdapterRecord> records(1);
  EXPECT_EQ(EnumerateAdapters(kFakeFunctions, records), 0);
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(network_.lookups, 1);

  network_.noAdapters = true;
  EXPECT_EQ(EnumerateAdapters(kFakeFunctions, records), 0);
  EXPECT_EQ(network_.lookups, 2);
  EXPECT_EQ(network_.disconnects, 2);
}

TEST_F(Discovery, TheTableHasAnEntryPerInterfaceWhateverTheLookups) {
  network_.interfaces = {{11, kDeviceA}, {12, kDeviceB}, {13, L"loopback"}, {14, L""}};
  network_.friendlyNames = {{kDeviceA, L"本地连接"}, {L"loopback", L"Loopback \x0E01"}};
  ConnectionNameTable table(5);
  BuildConnectionNameTable(kFakeFunctions, table);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0].Index, 11u);
  EXPECT_EQ(table[0].Name, "\\DEVICE\\TCPIP_{11111111-AAAA-4000-8000-00000000000A}");
  EXPECT_EQ(table[0].AdapterGuid, kGuidA);
  EXPECT_EQ(table[0].FriendlyName, OemForm(L"本地连接"));
  // A failed lookup after a good one leaves its own entry empty.
  EXPECT_EQ(table[1].FriendlyName, "");
  EXPECT_EQ(table[1].AdapterGuid, kGuidB);
  EXPECT_EQ(table[2].AdapterGuid, "loopback");
  EXPECT_EQ(table[2].FriendlyName, "Loopback ?");  // outside the code page: its default character
  EXPECT_EQ(table[3].Name, "");
  EXPECT_EQ(table[3].AdapterGuid, "");
  EXPECT_EQ(network_.lookups, 4);
}

TEST_F(Discovery, AFailedConnectStillListsEveryInterfaceAndMakesNoDisconnect) {
  network_.interfaces = {{11, kDeviceA}, {12, kDeviceB}};
  network_.friendlyNames = {{kDeviceA, L"本地连接"}};
  network_.failConnect = true;
  ConnectionNameTable table;
  BuildConnectionNameTable(kFakeFunctions, table);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].FriendlyName, "");
  EXPECT_EQ(table[1].AdapterGuid, kGuidB);
  EXPECT_EQ(network_.lookupHandles, (std::vector<HANDLE>{nullptr, nullptr}));
  EXPECT_EQ(network_.disconnects, 0);
}

TEST_F(Discovery, WithoutInterfacesTheAdaptersAreStillRead) {
  network_.adapters = {Adapter(kGuidA, 11)};
  std::vector<AdapterRecord> records;
  ASSERT_EQ(EnumerateAdapters(kFakeFunctions, records), 1);
  EXPECT_EQ(records[0].ConnectionName, "");
  EXPECT_EQ(network_.lookups, 0);
  EXPECT_EQ(network_.disconnects, 1);
}

}  // namespace
