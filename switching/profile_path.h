// Pure rules of the profile file's place and of the names handed to the
// profile-string functions. No Windows calls here.
#pragma once

#include <string>

constexpr char kProfileSection[] = "network";
constexpr char kProfileFileName[] = "melvorin.ini";

// The directory text, a backslash and the file name, whatever the directory
// ends in: the root of a drive gives two backslashes in a row, which the
// Windows file functions accept; an empty directory the root of the drive.
std::string ProfilePathIn(const std::string& directory);

// The text without its leading bytes of 32 or less (blanks and control bytes).
std::string WithoutLeadingBlanks(const std::string& text);
