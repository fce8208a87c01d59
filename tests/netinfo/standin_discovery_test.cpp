// Discovery against Wine's own IP Helper, with the project's stand-in
// mprapi.dll in the system directory answering the friendly names.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "netinfo/adapter_inventory.h"
#include "netinfo/adapter_rules.h"
#include "netinfo/connection_names.h"
#include "platform/library_names.h"
#include "platform/system_directory.h"
#include "process.h"
#include "standin_mprapi.h"

namespace {

class StandinDiscovery : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(names_.Devices().empty()) << "Wine lists no IPv4 interface";
  }

  // 本地连接, 本地连接 2, ... for Wine's interfaces in order.
  StandinConnectionNames names_;
};

TEST_F(StandinDiscovery, TheLibraryComesFromTheSystemDirectory) {
  ConnectionNameTable table;
  BuildConnectionNameTable(table);
  // GetModuleHandleA finds only a module that is already loaded, so the build has to come first.
  HMODULE standin = GetModuleHandleA("mprapi.dll");
  ASSERT_NE(standin, nullptr);
  char path[MAX_PATH] = {};
  GetModuleFileNameA(standin, path, MAX_PATH);
  EXPECT_TRUE(SameLibrary(path, SystemLibraryPath(SystemDirectory(), "mprapi.dll"))) << path;
  EXPECT_GE(MprapiStandinCount("MprStandinConnects"), 1) << "not the stand-in";
}

TEST_F(StandinDiscovery, TwoBuildsGiveTwoWholeTablesAndLeaveNoHandleOpen) {
  ConnectionNameTable first, second;
  BuildConnectionNameTable(first);  // loads the stand-in, to read its counts
  const LONG connects = MprapiStandinCount("MprStandinConnects");
  const LONG disconnects = MprapiStandinCount("MprStandinDisconnects");
  // This fills a table that already has entries: with two interfaces, a build that appended would
  // leave four and fail the size check below.
  BuildConnectionNameTable(first);
  BuildConnectionNameTable(second);
  ASSERT_EQ(first.size(), names_.Devices().size());
  ASSERT_EQ(second.size(), names_.Devices().size());
  for (std::size_t k = 0; k < first.size(); ++k) {
    EXPECT_EQ(first[k].Name, names_.Devices()[k]);
    EXPECT_EQ(first[k].FriendlyName, names_.Names()[k]);
    EXPECT_EQ(second[k].FriendlyName, names_.Names()[k]);
  }
  // Changing one table must not show in the other, so the entries share no text.
  first[0].FriendlyName = "changed";
  EXPECT_EQ(second[0].FriendlyName, names_.Names()[0]);
  // Each build connects once and disconnects once: a count of 1 before the two builds must be 3
  // after them.
  EXPECT_EQ(MprapiStandinCount("MprStandinConnects"), connects + 2);
  EXPECT_EQ(MprapiStandinCount("MprStandinDisconnects"), disconnects + 2);
  EXPECT_EQ(MprapiStandinCount("MprStandinOpenHandles"), 0);
}

TEST_F(StandinDiscovery, AFailedConnectLeavesTheNamesEmptyAndDisconnectsNothing) {
  ConnectionNameTable table;
  BuildConnectionNameTable(table);  // loads the stand-in
  const LONG disconnects = MprapiStandinCount("MprStandinDisconnects");
  ScopedEnvironment fail("MPRAPI_STANDIN_FAIL_CONNECT", "1");
  BuildConnectionNameTable(table);
  ASSERT_EQ(table.size(), names_.Devices().size());
  for (const ConnectionNameEntry& entry : table) {
    EXPECT_EQ(entry.FriendlyName, "");
    // The GUID is cut out of the interface's own name, so it needs no connection.
    EXPECT_FALSE(entry.AdapterGuid.empty());
  }
  EXPECT_EQ(MprapiStandinCount("MprStandinDisconnects"), disconnects);
  EXPECT_EQ(MprapiStandinCount("MprStandinOpenHandles"), 0);
}

// Every adapter Wine lists comes with the name its interface was given.
TEST_F(StandinDiscovery, EveryAdapterCarriesItsConnectionName) {
  std::vector<AdapterRecord> records;
  const std::int32_t count = EnumerateAdapters(records);
  ASSERT_GT(count, 0);
  ASSERT_EQ(static_cast<std::size_t>(count), records.size());
  int named = 0;
  for (const AdapterRecord& record : records) {
    for (std::size_t k = 0; k < names_.Devices().size(); ++k) {
      // Matched by GUID, not position, as the two lists need not agree in order or length.
      if (AdapterGuidOf(names_.Devices()[k]) != record.AdapterName) continue;
      EXPECT_EQ(record.ConnectionName, names_.Names()[k]) << record.AdapterName;
      ++named;
      break;
    }
  }
  // Without a single match the loop would have checked nothing and still passed.
  EXPECT_GT(named, 0);
}

}  // namespace

namespace {

// How the demo names the interfaces without knowing their GUIDs.
TEST_F(StandinDiscovery, TheStandinNamesInterfacesByTheirNumberToo) {
  // Numbers count from 1, so #1 is table[0]; a third interface has no entry here and gets an empty
  // name.
  ScopedEnvironment numbered("MPRAPI_STANDIN_NAMES", "#1=第一|#2=第二");
  ConnectionNameTable table;
  BuildConnectionNameTable(table);
  ASSERT_EQ(table.size(), names_.Devices().size());
  EXPECT_EQ(table[0].FriendlyName, "第一");
  if (table.size() > 1) {
    EXPECT_EQ(table[1].FriendlyName, "第二");
  }
  if (table.size() > 2) {
    EXPECT_EQ(table[2].FriendlyName, "");
  }
}

}  // namespace
