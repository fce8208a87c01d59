// The stand-in netsh first on PATH for one test, with its state file and its
// log of command lines in a folder of the test's own.
#pragma once

#include <string>

#include "paths.h"
#include "process.h"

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
  ScopedEnvironment path_;
  ScopedEnvironment state_;
  ScopedEnvironment log_;
  ScopedEnvironment script_;
};
