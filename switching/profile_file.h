// The profile file "melvorin.ini" in the current directory, section
// "network": which connection is the intranet's and which the extranet's.
// Nothing of it is kept in memory; every call goes to the file.
#pragma once

#include <string>

constexpr char kIntranetConnectName[] = "IntranetConnectName";
constexpr char kIntranetName[] = "IntranetName";
constexpr char kExtranetConnectName[] = "ExtranetConnectName";
constexpr char kExtranetName[] = "ExtranetName";

// The key's value, or empty when the file, the section or the key is missing.
// Keys match in any letter case; blanks round the value and one pair of
// enclosing quotation marks are dropped; a value is cut to 10239 bytes.
std::string ReadProfileValue(const std::string& key);

// Stores the value in the key's line (an empty value leaves "key="), making
// the file and the section when they are missing. True when it was written.
bool WriteProfileValue(const std::string& key, const std::string& value);
