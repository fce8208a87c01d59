// Pure rules of running a command captured: which interpreter runs it, the
// command line it gets, and what a chunk read from the pipe adds to the
// output. No Windows calls here.
#pragma once

#include <cstddef>
#include <string>

// "cmd.exe" on the NT family (platform id 2), "command.com" for every other id.
const char* InterpreterFileName(unsigned long platformId);

// The interpreter's prefix followed directly by the command: nothing added,
// quoted or escaped. cmd.exe reads two settings of the registry that would
// change the command, and two switches take precedence over them:
//  - /d, so that the AutoRun commands do not run first: their output would
//    be taken for netsh's;
//  - /v:off, so that delayed expansion, where it is switched on, does not
//    expand or drop the "!" of a name such as "LAN!2".
// The prefix is "cmd.exe /d /v:off /c "; command.com has neither setting,
// and its prefix is "command.com /c ".
std::string InterpreterCommandLine(unsigned long platformId, const std::string& command);

// The interpreter's file in the system directory, started by its full path so
// that no "cmd.exe" in the program's folder is taken instead. Empty when the
// system directory is unknown: then nothing is started. The interpreter also
// works in the system directory, where it finds the system's netsh before
// any in the program's folder.
std::string InterpreterPath(const std::string& systemDirectory, unsigned long platformId);

// The text of a chunk: its bytes up to the first zero byte, or all of them.
std::string ChunkText(const char* bytes, std::size_t size);
