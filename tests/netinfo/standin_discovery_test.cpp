// Discovery against Wine's own IP Helper, with the project's stand-in
// mprapi.dll in the system directory answering the friendly names.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <memory>
#include <string>
#include <vector>

#include "netinfo/adapter_inventory.h"
#include "netinfo/adapter_rules.h"
#include "netinfo/connection_names.h"
#include "platform/library_names.h"
#include "platform/system_directory.h"
#include "process.h"

namespace {

// The interfaces as Wine lists them, read here the plain way.
std::vector<std::wstring> InterfaceNames() {
  ULONG size = 0;
  std::vector<std::wstring> names;
  if (GetInterfaceInfo(nullptr, &size) != ERROR_INSUFFICIENT_BUFFER) return names;
  std::vector<std::uint8_t> buffer(size);
  auto* info = reinterpret_cast<IP_INTERFACE_INFO*>(buffer.data());
  if (GetInterfaceInfo(info, &size) != NO_ERROR) return names;
  for (LONG k = 0; k < info->NumAdapters; ++k) names.push_back(info->Adapter[k].Name);
  return names;
}

std::string Utf16ToAnsi(const std::wstring& text) {
  char converted[512] = {};
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, converted, sizeof converted, nullptr, nullptr);
  return converted;
}

// The friendly name the stand-in gives the k-th interface.
std::string FriendlyNameFor(std::size_t k) { return "本地连接 " + std::to_string(k + 1); }

LONG StandinCount(const char* counter) {
  HMODULE standin = GetModuleHandleA("mprapi.dll");
  auto count = reinterpret_cast<LONG(WINAPI*)()>(
      reinterpret_cast<void*>(GetProcAddress(standin, counter)));
  return count ? count() : -1;
}

class StandinDiscovery : public testing::Test {
 protected:
  void SetUp() override {
    names_ = InterfaceNames();
    ASSERT_FALSE(names_.empty()) << "Wine lists no IPv4 interface";
    std::string table;
    for (std::size_t k = 0; k < names_.size(); ++k) {
      table += (k ? "|" : "") + AdapterGuidOf(Utf16ToAnsi(names_[k])) + "=" + FriendlyNameFor(k);
    }
    names_table_ = std::make_unique<ScopedEnvironment>("MPRAPI_STANDIN_NAMES", table);
  }

  std::vector<std::wstring> names_;
  std::unique_ptr<ScopedEnvironment> names_table_;
};

TEST_F(StandinDiscovery, TheLibraryComesFromTheSystemDirectory) {
  ConnectionNameTable table;
  BuildConnectionNameTable(table);
  HMODULE standin = GetModuleHandleA("mprapi.dll");
  ASSERT_NE(standin, nullptr);
  char path[MAX_PATH] = {};
  GetModuleFileNameA(standin, path, MAX_PATH);
  EXPECT_TRUE(SameLibrary(path, SystemLibraryPath(SystemDirectory(), "mprapi.dll"))) << path;
  EXPECT_GE(StandinCount("MprStandinConnects"), 1) << "not the stand-in";
}

TEST_F(StandinDiscovery, TwoBuildsGiveTwoWholeTablesAndLeaveNoHandleOpen) {
  ConnectionNameTable first, second;
  BuildConnectionNameTable(first);  // loads the stand-in, to read its counts
  const LONG connects = StandinCount("MprStandinConnects");
  const LONG disconnects = StandinCount("MprStandinDisconnects");
  BuildConnectionNameTable(first);
  BuildConnectionNameTable(second);
  ASSERT_EQ(first.size(), names_.size());
  ASSERT_EQ(second.size(), names_.size());
  for (std::size_t k = 0; k < names_.size(); ++k) {
    EXPECT_EQ(first[k].Name, Utf16ToAnsi(names_[k]));
    EXPECT_EQ(first[k].FriendlyName, FriendlyNameFor(k));
    EXPECT_EQ(second[k].FriendlyName, FriendlyNameFor(k));
  }
  first[0].FriendlyName = "changed";
  EXPECT_EQ(second[0].FriendlyName, FriendlyNameFor(0));
  EXPECT_EQ(StandinCount("MprStandinConnects"), connects + 2);
  EXPECT_EQ(StandinCount("MprStandinDisconnects"), disconnects + 2);
  EXPECT_EQ(StandinCount("MprStandinOpenHandles"), 0);
}

TEST_F(StandinDiscovery, AFailedConnectLeavesTheNamesEmptyAndDisconnectsNothing) {
  ConnectionNameTable table;
  BuildConnectionNameTable(table);  // loads the stand-in
  const LONG disconnects = StandinCount("MprStandinDisconnects");
  ScopedEnvironment fail("MPRAPI_STANDIN_FAIL_CONNECT", "1");
  BuildConnectionNameTable(table);
  ASSERT_EQ(table.size(), names_.size());
  for (const ConnectionNameEntry& entry : table) {
    EXPECT_EQ(entry.FriendlyName, "");
    EXPECT_FALSE(entry.AdapterGuid.empty());
  }
  EXPECT_EQ(StandinCount("MprStandinDisconnects"), disconnects);
  EXPECT_EQ(StandinCount("MprStandinOpenHandles"), 0);
}

// Every adapter Wine lists comes with the name its interface was given.
TEST_F(StandinDiscovery, EveryAdapterCarriesItsConnectionName) {
  std::vector<AdapterRecord> records;
  const std::int32_t count = EnumerateAdapters(records);
  ASSERT_GT(count, 0);
  ASSERT_EQ(static_cast<std::size_t>(count), records.size());
  int named = 0;
  for (const AdapterRecord& record : records) {
    for (std::size_t k = 0; k < names_.size(); ++k) {
      if (AdapterGuidOf(Utf16ToAnsi(names_[k])) != record.AdapterName) continue;
      EXPECT_EQ(record.ConnectionName, FriendlyNameFor(k)) << record.AdapterName;
      ++named;
      break;
    }
  }
  EXPECT_GT(named, 0);
}

}  // namespace

namespace {

// How the demo names the interfaces without knowing their GUIDs.
TEST_F(StandinDiscovery, TheStandinNamesInterfacesByTheirNumberToo) {
  ScopedEnvironment numbered("MPRAPI_STANDIN_NAMES", "#1=第一|#2=第二");
  ConnectionNameTable table;
  BuildConnectionNameTable(table);
  ASSERT_EQ(table.size(), names_.size());
  EXPECT_EQ(table[0].FriendlyName, "第一");
  if (table.size() > 1) {
    EXPECT_EQ(table[1].FriendlyName, "第二");
  }
  if (table.size() > 2) {
    EXPECT_EQ(table[2].FriendlyName, "");
  }
}

}  // namespace
