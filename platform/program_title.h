#pragma once

// The title of the main window, also used by the program's error boxes.
inline constexpr char kProgramTitle[] = "Melvorin - 网卡切换";
