// What the benchmarks share: a clock, medians, and the stand-in netsh with
// its files in a working folder.
#pragma once

#include <string>
#include <vector>

// The performance counter, in seconds.
double Seconds();

double Median(std::vector<double> values);

// Points the stand-in netsh at state and log files in the folder (ending in
// a backslash), with 本地连接 enabled and 本地连接 2 disabled, and no script.
void UseStandinNetsh(const std::string& folder);
