// Whether a process runs with an administrator's rights, elevated.
#pragma once

#include <windows.h>

// True when the process's token is elevated: started with "以管理员身份运行",
// or by an administrator where User Account Control is off. False where it
// cannot be told.
bool ProcessIsElevated(HANDLE process);
