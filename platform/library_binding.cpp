/*
 * Resolves Windows functions by name at run time. A bind asks the replacement table first;
 * otherwise it finds the library among those already loaded, or loads it by full path, and takes
 * the address from that module. Both tables and the generation count last for the whole process.
 * Freeing libraries, replacing and restoring each raise the count, and BoundFunction compares it
 * before using a kept address.
 */
#include "platform/library_binding.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/library_names.h"
#include "platform/library_search.h"
#include "platform/program_title.h"
#include "platform/system_directory.h"

namespace {

// Holds one LoadLibraryExA reference, which FreeBoundLibraries gives back.
struct LoadedLibrary {
  std::string name;
  HMODULE module;
};

// The one GUI thread binds and frees; nothing else touches this.
std::vector<LoadedLibrary>& LoadedLibraries() {
  static std::vector<LoadedLibrary> libraries;
  return libraries;
}

unsigned& Generation() {
  static unsigned generation = 0;
  return generation;
}

struct Replacement {
  std::string function;
  void* address;
};

std::vector<Replacement>& Replacements() {
  static std::vector<Replacement> replacements;
  return replacements;
}

// Null where the function is not replaced; a replacement's address is null
// where a test says the system has no such function.
const Replacement* ReplacementFor(const char* function) {
  // The match is on the function name alone, in exact letter case; the library plays no part. The
  // pointer returned is good only until the table next changes.
  for (const Replacement& replacement : Replacements()) {
    if (replacement.function == function) return &replacement;
  }
  return nullptr;
}

// Takes the error as a parameter because showing the box may change the thread's last error before
// the exit code is formed.
[[noreturn]] void EndOnBindingFailure(BindingFailure failure, const char* library,
                                      const char* function, DWORD lastError) {
  const std::string message = BindingFailureMessage(failure, library, function);
  MessageBoxA(nullptr, message.c_str(), kProgramTitle,
              MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
  ExitProcess(BindingFailureExitCode(lastError));
}

struct Lookup {
  void* address = nullptr;  // null when the library or the function is missing
  // Starts as LibraryMissing, so the early return after a failed load needs to set only the error.
  BindingFailure failure = BindingFailure::LibraryMissing;
  DWORD error = 0;
};

Lookup LookUpSystemFunction(const char* library, const char* function) {
  Lookup lookup;
  HMODULE module = nullptr;
  for (const LoadedLibrary& loaded : LoadedLibraries()) {
    if (SameLibrary(loaded.name, library)) {
      module = loaded.module;
      break;
    }
  }
  if (module == nullptr) {
    const std::string path = SystemLibraryPath(SystemDirectory(), library);
    // By its full path, and its own dependencies from the system directory too.
    module = path.empty() ? nullptr
                          : LoadLibraryExA(path.c_str(), nullptr, SystemLibraryLoadFlags());
    if (module == nullptr) {
      // With an empty path no load was tried, so a fixed code stands in for the last error.
      lookup.error = path.empty() ? ERROR_MOD_NOT_FOUND : GetLastError();
      return lookup;
    }
    // Kept even if the function then proves missing, so a later lookup reuses the module and it is
    // still freed.
    LoadedLibraries().push_back(LoadedLibrary{library, module});
  }
  lookup.address = reinterpret_cast<void*>(GetProcAddress(module, function));
  if (lookup.address == nullptr) {
    lookup.failure = BindingFailure::FunctionMissing;
    lookup.error = GetLastError();
  }
  return lookup;
}

void* SystemFunction(const char* library, const char* function) {
  const Lookup lookup = LookUpSystemFunction(library, function);
  if (lookup.address == nullptr) {
    EndOnBindingFailure(lookup.failure, library, function, lookup.error);
  }
  return lookup.address;
}

void Replace(const char* function, void* replacement) {
  bool replaced = false;
  for (Replacement& earlier : Replacements()) {
    // Overwriting in place keeps one entry for each name.
    if (earlier.function != function) continue;
    earlier.address = replacement;
    replaced = true;
  }
  if (!replaced) Replacements().push_back(Replacement{function, replacement});
  ++Generation();
}

}  // namespace

void* BindFunction(const char* library, const char* function) {
  const Replacement* replacement = ReplacementFor(function);
  if (replacement == nullptr) return SystemFunction(library, function);
  // An entry with a null address is not the same as no entry: it ends the process as a missing
  // function would, without asking the system.
  if (replacement->address == nullptr) {
    EndOnBindingFailure(BindingFailure::FunctionMissing, library, function, ERROR_PROC_NOT_FOUND);
  }
  return replacement->address;
}

void* FindBoundFunction(const char* library, const char* function) {
  const Replacement* replacement = ReplacementFor(function);
  if (replacement != nullptr) return replacement->address;
  return LookUpSystemFunction(library, function).address;
}

void FreeBoundLibraries() {
  for (const LoadedLibrary& loaded : LoadedLibraries()) FreeLibrary(loaded.module);
  // Without this a later lookup would use a freed module. Replacements stay in force.
  LoadedLibraries().clear();
  ++Generation();
}

unsigned BindingGeneration() { return Generation(); }

void* ReplaceBoundFunction(const char* library, const char* function, void* replacement) {
  // Looked up past the replacement table, so a second replacement of the same name still gets the
  // system's address.
  void* system = SystemFunction(library, function);
  Replace(function, replacement);
  return system;
}

void* ReplaceOptionalFunction(const char* library, const char* function, void* replacement) {
  void* system = LookUpSystemFunction(library, function).address;
  Replace(function, replacement);
  return system;
}

void RestoreBoundFunctions() {
  Replacements().clear();
  ++Generation();
}
