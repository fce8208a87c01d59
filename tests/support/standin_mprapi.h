// Friendly names for the interfaces Wine lists, given to the stand-in
// mprapi.dll through its variable for as long as the owner lives: "本地连接",
// "本地连接 2", ... in the order of Wine's interface table.
#pragma once

#include <string>
#include <vector>

#include "process.h"

class StandinConnectionNames {
 public:
  StandinConnectionNames();
  StandinConnectionNames(const StandinConnectionNames&) = delete;
  StandinConnectionNames& operator=(const StandinConnectionNames&) = delete;

  // Wine's device names of the interfaces (\DEVICE\TCPIP_{GUID}), in ANSI.
  const std::vector<std::string>& Devices() const { return devices_; }
  const std::vector<std::string>& Names() const { return names_; }
  // The stand-in netsh's lines for the same connections, all enabled.
  std::string NetshConnections() const;

 private:
  std::vector<std::string> devices_;
  std::vector<std::string> names_;
  std::string table_;
  ScopedEnvironment variable_;
};

// One of the stand-in's counts (MprStandinConnects, MprStandinDisconnects,
// MprStandinOpenHandles) while the program has it loaded; -1 when it is not.
long MprapiStandinCount(const char* counter);
