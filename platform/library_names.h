// Pure rules of binding Windows functions by name: which file is loaded and
// what the user is told when it cannot be. No Windows calls here.
#pragma once

#include <string>

enum class BindingFailure {
  LibraryMissing,   // the library could not be loaded
  FunctionMissing,  // the library has no function of that name
};

// The library's file in the system directory. A name without an extension
// gets ".dll", as LoadLibrary would add it. Empty when the system directory
// is unknown: a bare name would be searched for in the program's folder and
// the current directory, where anybody may have planted a DLL of that name.
std::string SystemLibraryPath(const std::string& systemDirectory, const std::string& library);

// "IPHlpApi" and "IPHLPAPI.DLL" are one library.
bool SameLibrary(const std::string& first, const std::string& second);

// The text of the error box; it names the library and the function.
std::string BindingFailureMessage(BindingFailure failure, const std::string& library,
                                  const std::string& function);

// The exit code of a process that ends on a binding failure: the Windows error
// of the failed lookup, or 1 when there is none.
unsigned BindingFailureExitCode(unsigned long lastError);
