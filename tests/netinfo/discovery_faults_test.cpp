// Discovery with each of its Windows functions failing in turn, for the first
// interface or adapter and for the last: Wine's IP Helper and the stand-in
// mprapi.dll answer every other call, and what they give unfaulted is what
// each row changes.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "injected_fault.h"
#include "leak_probe.h"
#include "netinfo/adapter_inventory.h"
#include "netinfo/connection_names.h"
#include "standin_mprapi.h"

namespace {

struct Discovery {
  ConnectionNameTable table;
  std::vector<AdapterRecord> records;
};

std::string Text(const ConnectionNameTable& table) {
  std::ostringstream text;
  for (const ConnectionNameEntry& entry : table) {
    text << entry.Index << " [" << entry.Name << "] [" << entry.FriendlyName << "] ["
         << entry.AdapterGuid << "]\n";
  }
  return text.str();
}

std::string Text(const std::vector<AdapterRecord>& records) {
  std::ostringstream text;
  for (const AdapterRecord& r : records) {
    text << "[" << r.AdapterName << "] [" << r.Description << "] [" << r.ConnectionName << "] "
         << r.Type << " " << r.TypeName << " " << r.MacAddress << " " << r.IpAddress << "/"
         << r.IpMask << " via [" << r.Gateway << "] dns [" << r.PrimaryDns << "] ["
         << r.SecondaryDns << "]\n";
  }
  return text.str();
}

// Which build a row runs: the name table alone, or the whole inventory.
enum class Subject { Table, Inventory };
enum class Which { First, Last };

// What a row's fault changes of the unfaulted result, for the entry or
// record the row picks.
enum class Change {
  Nothing,
  NoEntries,
  NoFriendlyNames,
  FriendlyNameEmpty,
  NameEmpty,  // and so the GUID cut out of it
  NoRecords,
  NoConnectionNames,
  DnsEmpty,
};

struct Row {
  const char* function;
  FaultKind kind;
  unsigned callsPerItem;  // calls made for each interface or adapter; 0: once per build
  unsigned call;          // which of them fails, from 1
  Which which;
  Subject subject;
  Change change;
};

const Row kRows[] = {
    {"GetInterfaceInfo", FaultKind::Fails, 0, 1, Which::First, Subject::Table, Change::NoEntries},
    {"GetInterfaceInfo", FaultKind::Fails, 0, 2, Which::First, Subject::Table, Change::NoEntries},
    {"GetInterfaceInfo", FaultKind::Grows, 0, 2, Which::First, Subject::Table, Change::NoEntries},
    {"MprConfigServerConnect", FaultKind::Fails, 0, 1, Which::First, Subject::Table,
     Change::NoFriendlyNames},
    {"MprConfigGetFriendlyName", FaultKind::Fails, 1, 1, Which::First, Subject::Table,
     Change::FriendlyNameEmpty},
    {"MprConfigGetFriendlyName", FaultKind::Fails, 1, 1, Which::Last, Subject::Table,
     Change::FriendlyNameEmpty},
    // The disconnect has no failure result: the row shows that it is called,
    // and that the table is whole without the disconnect.
    {"MprConfigServerDisconnect", FaultKind::Fails, 0, 1, Which::First, Subject::Table,
     Change::Nothing},
    // Four conversions per interface: the name's size and text, then the
    // friendly name's.
    {"WideCharToMultiByte", FaultKind::Fails, 4, 1, Which::First, Subject::Table,
     Change::NameEmpty},
    {"WideCharToMultiByte", FaultKind::Fails, 4, 2, Which::Last, Subject::Table,
     Change::NameEmpty},
    {"WideCharToMultiByte", FaultKind::Fails, 4, 3, Which::Last, Subject::Table,
     Change::FriendlyNameEmpty},
    {"WideCharToMultiByte", FaultKind::Fails, 4, 4, Which::First, Subject::Table,
     Change::FriendlyNameEmpty},
    {"GetInterfaceInfo", FaultKind::Fails, 0, 1, Which::First, Subject::Inventory,
     Change::NoConnectionNames},
    {"GetAdaptersInfo", FaultKind::Fails, 0, 1, Which::First, Subject::Inventory,
     Change::NoRecords},
    {"GetAdaptersInfo", FaultKind::Fails, 0, 2, Which::First, Subject::Inventory,
     Change::NoRecords},
    {"GetAdaptersInfo", FaultKind::Grows, 0, 2, Which::First, Subject::Inventory,
     Change::NoRecords},
    {"GetPerAdapterInfo", FaultKind::Fails, 2, 1, Which::First, Subject::Inventory,
     Change::DnsEmpty},
    {"GetPerAdapterInfo", FaultKind::Fails, 2, 2, Which::Last, Subject::Inventory,
     Change::DnsEmpty},
    {"GetPerAdapterInfo", FaultKind::Fails, 2, 1, Which::Last, Subject::Inventory,
     Change::DnsEmpty},
    {"GetPerAdapterInfo", FaultKind::Grows, 2, 2, Which::First, Subject::Inventory,
     Change::DnsEmpty},
};

std::size_t ItemOf(const Row& row, const Discovery& unfaulted) {
  const std::size_t items = row.subject == Subject::Table ? unfaulted.table.size()
                                                          : unfaulted.records.size();
  return row.which == Which::First || items == 0 ? 0 : items - 1;
}

unsigned FailingCall(const Row& row, std::size_t item) {
  return row.callsPerItem * static_cast<unsigned>(item) + row.call;
}

// What the row's build gives: the unfaulted result of its subject, changed.
Discovery Planned(const Row& row, Discovery planned) {
  const std::size_t item = ItemOf(row, planned);
  if (row.subject == Subject::Table) planned.records.clear();
  if (row.subject == Subject::Inventory) planned.table.clear();
  switch (row.change) {
    case Change::Nothing: break;
    case Change::NoEntries: planned.table.clear(); break;
    case Change::NoFriendlyNames:
      for (ConnectionNameEntry& entry : planned.table) entry.FriendlyName.clear();
      break;
    case Change::FriendlyNameEmpty: planned.table[item].FriendlyName.clear(); break;
    case Change::NameEmpty:
      planned.table[item].Name.clear();
      planned.table[item].AdapterGuid.clear();
      break;
    case Change::NoRecords: planned.records.clear(); break;
    case Change::NoConnectionNames:
      for (AdapterRecord& record : planned.records) record.ConnectionName.clear();
      break;
    case Change::DnsEmpty:
      planned.records[item].PrimaryDns.clear();
      planned.records[item].SecondaryDns.clear();
      break;
  }
  return planned;
}

std::string Describe(const Row& row, unsigned call) {
  return std::string(row.function) + " " + FaultKindName(row.kind) + " at call " +
         std::to_string(call) + (row.which == Which::First ? " (first" : " (last") +
         (row.subject == Subject::Table ? " interface)" : " adapter)");
}

Discovery Discover(Subject subject) {
  Discovery found;
  if (subject == Subject::Table) {
    BuildConnectionNameTable(found.table);
  } else {
    const std::int32_t count = EnumerateAdapters(found.records);
    EXPECT_EQ(count, static_cast<std::int32_t>(found.records.size()));
  }
  return found;
}

class DiscoveryFaults : public testing::Test {
 protected:
  void SetUp() override {
    SettleHoldings();
    HangGuard guard("the unfaulted discovery", 60000);
    unfaulted_.table = Discover(Subject::Table).table;
    unfaulted_.records = Discover(Subject::Inventory).records;
    ASSERT_FALSE(unfaulted_.table.empty()) << "Wine lists no IPv4 interface";
    ASSERT_FALSE(unfaulted_.records.empty()) << "Wine lists no adapter";
    if (std::getenv("NETNS_INTERFACES") != nullptr) {
      // In the namespace that run-netns-test.sh made, with its two interfaces.
      ASSERT_GE(unfaulted_.table.size(), 2u);
      ASSERT_GE(unfaulted_.records.size(), 2u);
    }
  }

  // A row for the last interface or adapter shows something of its own only
  // when there is one after the first.
  bool HasALater(const Row& row) const {
    const std::size_t items = row.subject == Subject::Table ? unfaulted_.table.size()
                                                            : unfaulted_.records.size();
    return row.which == Which::First || items >= 2;
  }

  StandinConnectionNames names_;
  Discovery unfaulted_;
};

TEST_F(DiscoveryFaults, EachCallFailingGivesWhatItsFailureLeavesAndDisconnectsEveryConnect) {
  int withoutALater = 0;
  for (const Row& row : kRows) {
    if (!HasALater(row)) {
      ++withoutALater;
      continue;
    }
    const unsigned call = FailingCall(row, ItemOf(row, unfaulted_));
    const std::string what = Describe(row, call);
    const Discovery planned = Planned(row, unfaulted_);
    if (row.change != Change::Nothing) {
      ASSERT_TRUE(Text(planned.table) != Text(unfaulted_.table) ||
                  Text(planned.records) != Text(unfaulted_.records))
          << what << ": Wine's answer has nothing for the fault to take away";
    }
    const std::string holdings = Holdings();
    const long connects = MprapiStandinCount("MprStandinConnects");
    const long disconnects = MprapiStandinCount("MprStandinDisconnects");
    Discovery seen;
    unsigned failed = 0;
    {
      HangGuard guard(what, 60000);
      InjectedFault fault(row.function, OnlyCall(call), row.kind);
      ASSERT_TRUE(fault.Set()) << what;
      seen = Discover(row.subject);
      failed = fault.Failed();
    }
    EXPECT_EQ(failed, 1u) << what << ": not reached";
    EXPECT_EQ(Text(seen.table), Text(planned.table)) << what;
    EXPECT_EQ(Text(seen.records), Text(planned.records)) << what;
    // Every connect that succeeded, and no other, is disconnected (a
    // disconnect made to fail is passed on when the fault ends).
    EXPECT_EQ(MprapiStandinCount("MprStandinDisconnects") - disconnects,
              MprapiStandinCount("MprStandinConnects") - connects)
        << what;
    EXPECT_EQ(Holdings(), holdings) << what;
  }
  if (withoutALater > 0) {
    GTEST_SKIP() << withoutALater << " rows for the last interface or adapter need two of them, "
                 << "and Wine lists one here; the run in a network namespace has two";
  }
}

}  // namespace
