// The pack's folder: the locks that keep a second run out (the session's
// mutex and the folder's lock file), the results and the earlier run's
// files, the kept switch notice, the tester's request for the switch test,
// and the paths that a test program can use.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "pack/runner_state.h"

extern const char kNowhereToWrite[];
extern const char kStaleResults[];
extern const wchar_t kLockName[];

// Empty when the file was written; otherwise what went wrong, naming it.
std::string Written(const std::wstring& path, const std::string& bytes);
// The same for a file replaced whole: written beside it and moved over it,
// so that a run ended at any moment leaves one or the other, never an
// emptied one.
std::string ReplacedWhole(const std::wstring& path, const std::string& bytes);

// A program or a working folder for a test program, which works in ANSI.
std::wstring StartablePath(const std::wstring& path);
// Empty when a test program takes each of the paths, as a program to
// start or a folder to work in; otherwise the first that it cannot take.
std::string UnusablePath(const std::vector<std::wstring>& paths);

// False where another run of this session holds the lock.
bool TakeThePc(PackRun* run);
// For a refused start: the run that holds the lock has ended.
bool RunLockFreed(const PackRun& run);
// ERROR_SUCCESS, or why the folder's lock could not be taken.
DWORD TakeTheFolder(PackRun* run);

// Empty when test-results is there, empty and writable; otherwise what to
// tell the tester.
std::vector<std::string> PrepareResults(const PackRun& run);

std::wstring KeptSwitchNotice(const PackRun& run);
// The kept notice as this run begins, for the switch test to read and
// for the tester to be told first and last.
void ReadKeptSwitchNotice(PackRun* run);

// The tester asks for the switch test with a file beside 运行测试.cmd.
bool SwitchTestRequested(const PackRun& run);
void RequestSwitchTest(const PackRun& run);

// The tests' copies of the program that a run ended from outside left.
void RemoveLeftCopies(const PackRun& run);
