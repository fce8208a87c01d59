/*
 * Asks Windows itself for what the tests compare the program with: its adapters, the answer of a
 * command such as netsh's, and the facts of a system file. Adapter data goes from
 * GetAdaptersAddresses through Fill into plain strings, so nothing returned points into the API's
 * buffer. What cannot be read comes back as an empty string, an empty list, a zero or a null
 * window, which the caller has to check. Only the opening of the settings window records test
 * failures itself. No function keeps state for another.
 */
#include "pack/real_pc.h"

#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cstdio>

#include "current_directory.h"
#include "evidence.h"
#include "exec/capture_rules.h"
#include "input.h"
#include "netinfo/adapter_rules.h"
#include "paths.h"
#include "platform/system_directory.h"
#include "process.h"
#include "ui/main_window.h"
#include "ui/settings_window.h"
#include "window_probe.h"

namespace {

// The length -1 makes the conversion count the closing zero, so "LAN" gives 4 and the last byte is
// dropped. Text that needs more than the 1024 bytes makes the call return 0 and comes back empty,
// not cut short.
std::string Narrow(const wchar_t* text, UINT codePage) {
  if (text == nullptr || *text == 0) return std::string();
  char bytes[1024] = {};
  const int size = WideCharToMultiByte(codePage, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
  return size > 0 ? std::string(bytes, size - 1) : std::string();
}

// Empty for a null or non-IPv4 address, which the loops in Fill take as "try the next one". The
// address lies in network order, so its bytes in memory are already in the order of the dotted
// text.
std::string Ipv4Text(const SOCKET_ADDRESS& address) {
  if (address.lpSockaddr == nullptr || address.lpSockaddr->sa_family != AF_INET) return std::string();
  const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address.lpSockaddr);
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&ipv4->sin_addr);
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return text;
}

void Fill(const IP_ADAPTER_ADDRESSES& adapter, AdapterTexts* texts) {
  // The program's connection names come in the OEM code page.
  texts->connectionName = Narrow(adapter.FriendlyName, CP_OEMCP);
  // Already a narrow string, so it needs no conversion; the settings list test finds a row's
  // adapter by it.
  texts->adapterName = adapter.AdapterName;
  texts->description = Narrow(adapter.Description, CP_ACP);
  texts->macAddress = MacAddressText(adapter.PhysicalAddress, adapter.PhysicalAddressLength);
  for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter.FirstUnicastAddress; unicast != nullptr;
       unicast = unicast->Next) {
    // Assigned before the check: with no IPv4 address at all, both this and the mask end up empty.
    texts->ipAddress = Ipv4Text(unicast->Address);
    if (texts->ipAddress.empty()) continue;
    texts->ipMask = MaskOfPrefixLength(unicast->OnLinkPrefixLength);
    break;
  }
  for (const IP_ADAPTER_GATEWAY_ADDRESS* gateway = adapter.FirstGatewayAddress; gateway != nullptr;
       gateway = gateway->Next) {
    texts->gateway = Ipv4Text(gateway->Address);
    if (!texts->gateway.empty()) break;
  }
  // IPv6 servers are dropped before the places are given out: for an IPv6 server followed by two
  // IPv4 ones, the primary is the first IPv4 server, not an empty text.
  std::vector<std::string> dns;
  for (const IP_ADAPTER_DNS_SERVER_ADDRESS* server = adapter.FirstDnsServerAddress;
       server != nullptr; server = server->Next) {
    const std::string text = Ipv4Text(server->Address);
    if (!text.empty()) dns.push_back(text);
  }
  if (dns.size() > 0) texts->primaryDns = dns[0];
  if (dns.size() > 1) texts->secondaryDns = dns[1];
}

// Each DWORD packs two 16-bit parts, the higher first: 0x000A0000 and 0x4A610001 give
// "10.0.19041.1".
std::string VersionText(DWORD high, DWORD low) {
  return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." +
         std::to_string(HIWORD(low)) + "." + std::to_string(LOWORD(low));
}

}  // namespace

std::vector<WindowsAdapter> AdaptersAsWindowsReports() {
  std::vector<WindowsAdapter> adapters;
  const ULONG flags = GAA_FLAG_INCLUDE_GATEWAYS | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_ANYCAST;
  ULONG size = 0;
  // Every family: asked for IPv4 alone, Wine leaves out an adapter that has
  // no IPv4 address yet, which the program lists all the same.
  if (GetAdaptersAddresses(AF_UNSPEC, flags, nullptr, nullptr, &size) != ERROR_BUFFER_OVERFLOW) {
    // Without a buffer, overflow is the answer that brings the needed size. Any other, such as
    // that there are no adapters, ends in an empty list.
    return adapters;
  }
  // The spare 4096 bytes leave room for the adapter data to grow between the two calls.
  std::vector<unsigned char> buffer(size + 4096);
  size = static_cast<ULONG>(buffer.size());
  auto* first = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
  if (GetAdaptersAddresses(AF_UNSPEC, flags, nullptr, first, &size) != NO_ERROR) return adapters;
  for (const IP_ADAPTER_ADDRESSES* adapter = first; adapter != nullptr; adapter = adapter->Next) {
    WindowsAdapter listed;
    // The adapter's pointers lead into the buffer, so its texts are copied while that still
    // exists.
    Fill(*adapter, &listed.texts);
    // GetAdaptersInfo, which the program reads, lists the adapters that IPv4
    // is bound to, whether they have an address yet or not, but for the
    // loopback; tunnels carry IPv6.
    listed.mustBeListed = (adapter->Flags & IP_ADAPTER_IPV4_ENABLED) &&
                          adapter->IfType != IF_TYPE_SOFTWARE_LOOPBACK &&
                          adapter->IfType != IF_TYPE_TUNNEL;
    adapters.push_back(listed);
  }
  return adapters;
}

std::string AdapterLine(const AdapterTexts& t) {
  return t.connectionName + " | " + t.adapterName + " | " + t.description + " | " + t.macAddress +
         " | " + t.ipAddress + " / " + t.ipMask + " | gateway " + t.gateway + " | DNS " +
         t.primaryDns + ", " + t.secondaryDns;
}

bool SystemRouterLibraryIsTheStandin() {
  HMODULE library = LoadLibraryA((SystemDirectory() + "\\mprapi.dll").c_str());
  if (library == nullptr) return false;
  const bool standin = GetProcAddress(library, "MprStandinConnects") != nullptr;
  FreeLibrary(library);
  return standin;
}

bool RunningInWow64() {
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

NetshAnswer RunAsTheProgramDoes(const std::string& command) {
  NetshAnswer answer;
  answer.command = command;
  // The program gives the interpreter's full path apart; by the bare name
  // in the command line, started from the system directory, the same file
  // is found, as no cmd.exe lies beside the test programs.
  ScopedCurrentDirectory systemDirectory(SystemDirectory());
  const CapturedRun run = RunCaptured(InterpreterCommandLine(VER_PLATFORM_WIN32_NT, command));
  answer.output = run.output;
  answer.exitCode = run.exitCode;
  answer.finished = run.finished;
  return answer;
}

// The hexadecimal line keeps the exact bytes, which the text line can lose if they are not of the
// OEM code page.
void RecordNetshAnswer(const NetshAnswer& answer) {
  RecordEvidence("command: " + Utf8Of(answer.command, CP_ACP));
  RecordEvidence("  exit code: " + std::to_string(answer.exitCode) +
                 (answer.finished ? "" : " (did not end in time)"));
  RecordEvidence("  answer, " + std::to_string(answer.output.size()) +
                 " bytes: " + (answer.output.empty() ? "(none)" : HexBytes(answer.output)));
  RecordEvidence("  as text: " + Utf8Of(answer.output, CP_OEMCP));
}

// The facts are gathered independently: a file that is no PE file, or has no version resource,
// still gives its size, with the machine 0 or the versions empty.
SystemFileFacts FactsOfFile(const std::string& path) {
  SystemFileFacts facts;
  WIN32_FILE_ATTRIBUTE_DATA attributes;
  facts.exists = GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &attributes) != FALSE;
  if (!facts.exists) return facts;
  facts.size = (static_cast<unsigned long long>(attributes.nFileSizeHigh) << 32) |
               attributes.nFileSizeLow;
  const std::string bytes = ReadWholeFile(path);
  // The four bytes at 0x3C, which hold the PE header's offset, end at 0x40, hence the least size.
  if (bytes.size() >= 0x40 && bytes.compare(0, 2, "MZ") == 0) {
    DWORD header = 0;
    memcpy(&header, bytes.data() + 0x3C, 4);
    if (header + 6 <= bytes.size() && bytes.compare(header, 4, std::string("PE\0\0", 4)) == 0) {
      // The machine follows the four signature bytes, low byte first: 4C 01 reads as 0x014C.
      memcpy(&facts.machine, bytes.data() + header + 4, 2);
    }
  }
  DWORD ignored = 0;
  const DWORD infoSize = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  std::vector<char> info(infoSize);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  if (infoSize > 0 && GetFileVersionInfoA(path.c_str(), 0, infoSize, info.data()) &&
      VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize) &&
      fixed != nullptr && fixedSize >= sizeof *fixed) {
    // fixed points into info, so both versions are turned into text while info lives.
    facts.fileVersion = VersionText(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    facts.productVersion = VersionText(fixed->dwProductVersionMS, fixed->dwProductVersionLS);
  }
  return facts;
}

std::string HexWord(WORD value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// EXPECT with an early return is used because gtest's ASSERT needs a function that returns void. A
// main window that never appears is not recorded here, so callers must assert on *settings.
MainControls SettingsOpenedWithAClick(const StartedProgram& program, HWND* settings) {
  *settings = nullptr;
  const MainControls main = program.Started() ? MainWindowOf(program) : MainControls{};
  if (main.window == nullptr) return main;
  const ::testing::AssertionResult inFront = InFront(main.window);
  EXPECT_TRUE(inFront);
  if (!inFront) return main;
  const ::testing::AssertionResult clicked = ClickOn(GetDlgItem(main.window, kSettingsButtonId));
  EXPECT_TRUE(clicked);
  if (!clicked) return main;
  HWND opened = WaitForWindow(program.ProcessId(), kSettingsWindowClass, "");
  // A settings window that opens but does not reach the foreground in time leaves *settings null,
  // as if it had not opened.
  if (opened != nullptr && WaitFor([&] { return GetForegroundWindow() == opened; })) {
    *settings = opened;
  }
  return main;
}
