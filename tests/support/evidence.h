// What a test saw, for a person to read: the test pack's report keeps it
// under the test's name. The pack's runner names a file for it in
// NETWORKSWITCHER_EVIDENCE; without the runner (a run by ctest) the text is
// printed. A line that cannot be written there fails the test.
#pragma once

#include <string>

// Appends a line, UTF-8.
void RecordEvidence(const std::string& utf8Line);

// Appends a line, UTF-8, to the notice (NETWORKSWITCHER_TESTER_NOTICE): what
// a check left changed on the PC and how to put it right. The tester is told
// it at the end of the run and at the top of the report, whatever the
// results.
void TellTheTester(const std::string& utf8Line);

// What the notice holds so far, UTF-8, lines ending in "\r\n"; empty
// without the runner, which keeps no notice then.
std::string TesterNotice();

// Makes the notice the text, UTF-8 lines each ending in "\r\n". A check that
// changes the PC sets a notice of how to set it back while the change lasts,
// and takes it back once the change is undone: should the process be ended
// before it can say what it left, the notice still stands. The old text
// stays whole until the new one replaces it. Without the runner the text's
// lines are printed, as TellTheTester prints them. A text that cannot be
// written fails the test.
void ReplaceTesterNotice(const std::string& utf8Text);

// Bytes of the code page in UTF-8: CP_ACP for the program's texts, CP_OEMCP
// for what a console program such as netsh writes into a pipe.
std::string Utf8Of(const std::string& bytes, unsigned codePage);

// Bytes of a code page as UTF-16, and back.
std::wstring WideOf(const std::string& bytes, unsigned codePage);
std::string BytesOf(const std::wstring& wide, unsigned codePage);

// An environment variable's value in ANSI, empty when it is not set. Read as
// UTF-16: Wine's GetEnvironmentVariableA cuts a value short by one byte for
// every double-byte character in it, as in a folder with a Chinese name.
std::string EnvironmentText(const char* name);
// The same in UTF-16, as it is; empty when it is not set.
std::wstring EnvironmentWide(const char* name);

// True under Wine, which says so by an export of its ntdll.
bool RunningUnderWine();
