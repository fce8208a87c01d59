// The Windows system directory, where the program takes its libraries and
// the command interpreter from, never from its own folder.
#pragma once

#include <string>

// Without a trailing backslash; empty when Windows does not tell it.
std::string SystemDirectory();
