// What the steps of a pack run share: its folders, its locks, the PC's facts
// and the checks with their results.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "evidence.h"
#include "pack/pack_rules.h"
#include "platform/scoped_handle.h"

inline std::wstring Wide(const std::string& utf8) { return WideOf(utf8, CP_UTF8); }
inline std::string Utf8(const std::wstring& wide) { return BytesOf(wide, CP_UTF8); }

enum class CheckKind { Test, Listing, Own, EarlierSwitch };

struct Check {
  CheckKind kind = CheckKind::Test;
  std::string name;
  std::string program;  // the test program's file name, for a test
  TestOutcome result;
  std::string evidence;
  std::string notice;  // what the tester must be told, UTF-8
  DWORD milliseconds = 0;
  bool ran = false;  // false only for a test left out when the run was broken off
};

struct PackRun {
  std::wstring tests;    // the folder of the test programs, and of the runner
  std::wstring root;     // the pack's folder
  std::wstring results;  // test-results
  ScopedHandle runLock;  // the session's
  ScopedHandle folderLock;
  std::string started;
  std::string reportProblem;  // the first report that could not be written
  std::string earlierSwitch;  // the kept notice as the run began, for the tester
  std::vector<std::string> facts;
  std::vector<Check> checks;
};
