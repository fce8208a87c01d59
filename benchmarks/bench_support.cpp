/*
 * Gives the benchmarks elapsed time, a middle value, and environment variables that child
 * processes started later inherit by default.
 */
#include "bench_support.h"

#include <windows.h>

#include <algorithm>

double Seconds() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // An even count takes the upper middle: 4, 1, 3, 2 gives 3.
  return values.empty() ? 0 : values[values.size() / 2];
}

void UseStandinNetsh(const std::string& folder) {
  const std::string state = folder + "netsh-state.ini";
  SetEnvironmentVariableA("NETSH_STANDIN_STATE", state.c_str());
  SetEnvironmentVariableA("NETSH_STANDIN_LOG", (folder + "netsh-log.txt").c_str());
  // A null value removes the variable, so a script set earlier does not carry over.
  SetEnvironmentVariableA("NETSH_STANDIN_SCRIPT", nullptr);
  WritePrivateProfileStringA("connections", "本地连接", "enabled", state.c_str());
  WritePrivateProfileStringA("connections", "本地连接 2", "disabled", state.c_str());
}
