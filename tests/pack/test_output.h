// What a test program printed, as the pack's report and console show it.
#pragma once

#include <string>

// The output in UTF-8, line by line: a line that reads as UTF-8 as it is,
// any other as the GBK that the test programs write their own words in.
// GBK, not the PC's ANSI code page: the words are compiled so on every PC,
// and a test that prints a text in the PC's code page (a connection's name)
// prints it in UTF-8, its words with it.
std::string TestOutputAsUtf8(const std::string& output);
