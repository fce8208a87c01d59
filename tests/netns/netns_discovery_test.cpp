// Run by run-netns-test.sh inside a network namespace whose interfaces it
// made: every field of every adapter, as the program reads it through Wine's
// IP Helper and the stand-in mprapi.dll, against what Linux says.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "netinfo/adapter_inventory.h"
#include "netinfo/adapter_rules.h"

namespace {

// A variable that is not set reads as an empty string, since a std::string must not be made from a
// null pointer; the test takes empty as "not given".
std::string Variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::string DottedMask(int prefix) {
  // Prefix 0 stands apart because shifting a 32-bit unsigned long by 32 is undefined. For 20 the
  // shift is 12, the mask 0xFFFFF000, the text 255.255.240.0.
  const unsigned long mask = prefix == 0 ? 0 : 0xFFFFFFFFul << (32 - prefix);
  return std::to_string((mask >> 24) & 255) + "." + std::to_string((mask >> 16) & 255) + "." +
         std::to_string((mask >> 8) & 255) + "." + std::to_string(mask & 255);
}

std::string WindowsMac(std::string linux) {
  // "02:ab:0c" becomes "02-AB-0C". The cast to unsigned char is there because toupper is undefined
  // for negative values.
  std::transform(linux.begin(), linux.end(), linux.begin(), [](char c) {
    return c == ':' ? '-' : static_cast<char>(toupper(static_cast<unsigned char>(c)));
  });
  return linux;
}

// The friendly names the stand-in gives, by interface index.
std::map<ULONG, std::string> NameInterfaces(const std::map<std::string, std::string>& byLinuxName) {
  std::map<ULONG, std::string> friendly;
  ULONG size = 0;
  // The call without a buffer only asks for the size. Any other answer leaves the map empty, which
  // the test's size check then reports.
  if (GetInterfaceInfo(nullptr, &size) != ERROR_INSUFFICIENT_BUFFER) return friendly;
  std::vector<std::uint8_t> buffer(size);
  auto* info = reinterpret_cast<IP_INTERFACE_INFO*>(buffer.data());
  if (GetInterfaceInfo(info, &size) != NO_ERROR) return friendly;
  std::string table;
  for (LONG k = 0; k < info->NumAdapters; ++k) {
    for (const auto& [linuxName, name] : byLinuxName) {
      // Interfaces are matched by index, compared as text with what the script exported; one that
      // matches no given name gets no entry.
      if (std::to_string(info->Adapter[k].Index) != Variable("NETNS_" + linuxName + "_INDEX")) continue;
      char device[256] = {};
      WideCharToMultiByte(CP_ACP, 0, info->Adapter[k].Name, -1, device, sizeof device, nullptr,
                          nullptr);
      table += (table.empty() ? "" : "|") + AdapterGuidOf(device) + "=" + name;
      friendly[info->Adapter[k].Index] = name;
    }
  }
  // This must be set before EnumerateAdapters runs, or the connection names checked below would
  // not be there to read.
  SetEnvironmentVariableA("MPRAPI_STANDIN_NAMES", table.c_str());
  return friendly;
}

TEST(NamespaceDiscovery, EveryAdapterAsLinuxSeesIt) {
  const std::vector<std::string> interfaces = Words(Variable("NETNS_INTERFACES"));
  ASSERT_FALSE(interfaces.empty()) << "run by run-netns-test.sh, which says what Linux sees";
  const std::vector<std::string> dns = Words(Variable("NETNS_DNS"));
  // The count guards the indexing of dns below, where only the first two servers are compared.
  ASSERT_EQ(dns.size(), 3u);
  const std::map<std::string, std::string> names = {{"sw0", "内网连接"}, {"sw1", "外网连接"}};
  ASSERT_EQ(NameInterfaces(names).size(), interfaces.size());

  std::vector<AdapterRecord> records;
  // With the counts equal and each expected name found below, an extra adapter cannot go
  // unnoticed.
  ASSERT_EQ(EnumerateAdapters(records), static_cast<std::int32_t>(interfaces.size()))
      << "the adapters of the namespace only, and no loopback";
  for (const std::string& name : interfaces) {
    SCOPED_TRACE(name);
    // The adapter's description is the Linux interface name here, so it serves as the key.
    const auto record = std::find_if(records.begin(), records.end(),
                                     [&](const AdapterRecord& r) { return r.Description == name; });
    ASSERT_NE(record, records.end());
    const std::string prefix = "NETNS_" + name + "_";
    EXPECT_EQ(record->ConnectionName, names.at(name));
    EXPECT_EQ(record->AdapterName.front(), '{');
    // A GUID in braces: 32 digits, 4 hyphens and 2 braces make 38.
    EXPECT_EQ(record->AdapterName.size(), 38u);
    EXPECT_EQ(record->MacAddress, WindowsMac(Variable(prefix + "MAC")));
    EXPECT_EQ(record->IpAddress, Variable(prefix + "ADDRESS"));
    EXPECT_EQ(record->IpMask, DottedMask(std::atoi(Variable(prefix + "PREFIX").c_str())));
    // Without a gateway the platform lists 0.0.0.0.
    const std::string gateway = Variable(prefix + "GATEWAY");
    EXPECT_EQ(record->Gateway, gateway.empty() ? "0.0.0.0" : gateway);
    EXPECT_EQ(record->PrimaryDns, dns[0]);
    EXPECT_EQ(record->SecondaryDns, dns[1]);
    EXPECT_EQ(record->Type, 6);
    EXPECT_EQ(record->TypeName, "ETHERNET");
  }
}

}  // namespace
