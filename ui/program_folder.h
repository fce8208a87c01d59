// The folder of a file path in the ANSI code page. Pure: no Windows calls.
#pragma once

#include <string>

// The text before the last backslash, scanning by characters so that the
// second byte of a double-byte character (0x5C is one in GBK) is never taken
// for a backslash; empty when there is none. The root of a drive keeps its
// backslash ("C:\\").
std::string FolderOfPath(const std::string& path, bool (*isLeadByte)(unsigned char));
