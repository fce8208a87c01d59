// The stand-in netsh, which the test fixture installs as the prefix's own
// system netsh.exe, with its state file and its log of command lines in a
// folder of the test's own for one test.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "paths.h"
#include "process.h"

// A batch file that a test leaves where a netsh.bat or netsh.cmd would be
// found in netsh's place: run, it leaves "NAME.ran" beside itself and prints
// the empty line of a change netsh made, as the planted program does.
inline constexpr char kPlantedScript[] = "@echo.>\"%~f0.ran\"\r\n@echo.\r\n";

// A script for commands that take about a second, as on a real adapter:
// long enough for a click to come while one runs.
inline constexpr char kSlowCommandScript[] = "sleep 1000;standard";

// The lines the stand-in logs for the switch's two commands.
inline std::string OffCommandLine(const std::string& name) {
  return "netsh interface set interface \"" + name + "\" disabled\r\n";
}
inline std::string OnCommandLine(const std::string& name) {
  return "netsh interface set interface \"" + name + "\" enabled\r\n";
}

// One command that the stand-in ran, from its start to its end, in GetTickCount.
struct CommandRun {
  std::string line;  // the command line, as in the log, without its line end
  DWORD begin = 0;
  DWORD end = 0;
  bool ended = false;
};

struct CommandRuns {
  std::vector<CommandRun> runs;  // in the order they began
  bool oneAtATime = true;        // each ended before the next began
};

// Reads the stand-in's times file.
CommandRuns ParseCommandTimes(const std::string& times);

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
  CommandRuns Runs() const {
    return ParseCommandTimes(ReadWholeFile(folder_.File("netsh-times.txt")));
  }

 private:
  TempFolder folder_;
  ScopedEnvironment state_;
  ScopedEnvironment log_;
  ScopedEnvironment times_;
  ScopedEnvironment script_;
};
