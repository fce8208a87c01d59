// The stand-in netsh, which the test fixture installs as the prefix's own
// system netsh.exe, with its state file and its log of command lines in a
// folder of the test's own for one test.
#pragma once

#include <string>

#include "paths.h"
#include "process.h"

// A batch file that a test leaves where a netsh.bat or netsh.cmd would be
// found in netsh's place: run, it leaves "NAME.ran" beside itself and prints
// the empty line of a change netsh made, as the planted program does.
inline constexpr char kPlantedScript[] = "@echo.>\"%~f0.ran\"\r\n@echo.\r\n";

// The lines the stand-in logs for the switch's two commands.
inline std::string OffCommandLine(const std::string& name) {
  return "netsh interface set interface \"" + name + "\" disabled\r\n";
}
inline std::string OnCommandLine(const std::string& name) {
  return "netsh interface set interface \"" + name + "\" enabled\r\n";
}

class StandinNetsh {
 public:
  // Known connections: 本地连接 enabled and 本地连接 2 disabled; no script.
  StandinNetsh();
  StandinNetsh(const StandinNetsh&) = delete;
  StandinNetsh& operator=(const StandinNetsh&) = delete;

  // Replaces the connections the stand-in knows: lines of NAME=enabled|disabled.
  void Connections(const std::string& lines) const;

  std::string StatePath() const { return folder_.File("netsh-state.ini"); }
  std::string State() const { return ReadWholeFile(StatePath()); }
  std::string Log() const { return ReadWholeFile(folder_.File("netsh-log.txt")); }

 private:
  TempFolder folder_;
  ScopedEnvironment state_;
  ScopedEnvironment log_;
  ScopedEnvironment script_;
};
