// What the real-PC checks read from Windows itself: the adapters as
// GetAdaptersAddresses reports them, netsh's answers, the system files.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "installed_program.h"
#include "pack/pack_rules.h"
#include "process.h"

struct WindowsAdapter {
  AdapterTexts texts;  // the connection name in the OEM code page, the rest ANSI
  // IPv4 is bound to it, and it is no loopback and no tunnel: the program's
  // adapter list, which is IPv4's, must hold it.
  bool mustBeListed = false;
};

// Every adapter of every family, in GetAdaptersAddresses' order.
std::vector<WindowsAdapter> AdaptersAsWindowsReports();

// One line of the adapter's texts, for the report.
std::string AdapterLine(const AdapterTexts& texts);

// True when the system's mprapi.dll is the suite's stand-in.
bool SystemRouterLibraryIsTheStandin();

bool RunningInWow64();

struct NetshAnswer {
  std::string command;
  std::string output;  // the exact bytes, in the OEM code page
  DWORD exitCode = 0;
  bool finished = false;
};

// The command run as the program runs it: the system's cmd.exe with the
// program's switches, in the system directory, its output captured.
NetshAnswer RunAsTheProgramDoes(const std::string& command);

// The command, its exit code, and its answer as hex bytes and as text.
void RecordNetshAnswer(const NetshAnswer& answer);

struct SystemFileFacts {
  bool exists = false;
  WORD machine = 0;      // of its PE header; 0 when it has none
  unsigned long long size = 0;
  std::string fileVersion;     // "a.b.c.d" of its version resource; empty without one
  std::string productVersion;
};
SystemFileFacts FactsOfFile(const std::string& path);

std::string HexWord(WORD value);  // "0x014C"

// The started program's main window, in front, and its settings window,
// opened with a click on "设置" and in front too; null where one is not.
MainControls SettingsOpenedWithAClick(const StartedProgram& program, HWND* settings);
