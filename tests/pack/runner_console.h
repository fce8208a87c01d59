// The runner's console: what it says, the keys it waits for, its window
// while the checks run, and the console's events (Ctrl+C, Ctrl+Break, the
// window closing).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// To the console in UTF-16, so that it shows in any code page; to a pipe or
// a file in UTF-8.
void Say(const std::string& utf8);

// Until a key is pressed in the console, the time is up, or what `over`
// looks at (each second) has come; at once where standard input is no
// console.
void WaitForAKey(DWORD milliseconds, const std::function<bool()>& over = nullptr);

void MinimiseConsole();
void BringBackConsole();
void ForgetPressedKeys();
// A refused start's window, out of the way of the run that goes on, with
// `title` on its taskbar button.
void GetOutOfTheWay(const std::string& title);
// Double-clicked itself, the runner has a console of its own, which closes
// with it; started by 运行测试.cmd, it shares cmd's.
bool ConsoleIsOwn();

// From here on the console's events break the run off, and a closing
// console waits for the running test and the last report.
void WatchConsoleEvents();
bool RunInterrupted();
void SetTestRunning(bool running);
void SetLastReportWritten();
