// What the report says of the PC: its Windows, code pages, display scale,
// rights, the tests' error mode, and the settings of cmd that its scripts
// meet.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> PcFacts();
