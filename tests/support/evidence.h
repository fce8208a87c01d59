// What a test saw, for a person to read: the test pack's report keeps it
// under the test's name. The pack's runner names a file for it in
// NETWORKSWITCHER_EVIDENCE; the text is printed as well, for a run by ctest.
#pragma once

#include <string>

// Appends a line, UTF-8.
void RecordEvidence(const std::string& utf8Line);

// Bytes of the code page in UTF-8: CP_ACP for the program's texts, CP_OEMCP
// for what a console program such as netsh writes into a pipe.
std::string Utf8Of(const std::string& bytes, unsigned codePage);

// Bytes of a code page as UTF-16, and back.
std::wstring WideOf(const std::string& bytes, unsigned codePage);
std::string BytesOf(const std::wstring& wide, unsigned codePage);

// UTF-8 text in the ANSI code page, in which a test prints what it says: the
// pack's runner reads a test's output so, and so does a console.
std::string AnsiOf(const std::string& utf8);

// An environment variable's value in ANSI, empty when it is not set. Read as
// UTF-16: Wine's GetEnvironmentVariableA cuts a value short by one byte for
// every double-byte character in it, as in a folder with a Chinese name.
std::string EnvironmentText(const char* name);

// True under Wine, which says so by an export of its ntdll.
bool RunningUnderWine();
