#include "platform/library_binding.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/library_names.h"
#include "platform/program_title.h"
#include "platform/system_directory.h"

namespace {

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

void* ReplacementFor(const char* function) {
  for (const Replacement& replacement : Replacements()) {
    if (replacement.function == function) return replacement.address;
  }
  return nullptr;
}

[[noreturn]] void EndOnBindingFailure(BindingFailure failure, const char* library,
                                      const char* function, DWORD lastError) {
  const std::string message = BindingFailureMessage(failure, library, function);
  MessageBoxA(nullptr, message.c_str(), kProgramTitle,
              MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
  ExitProcess(BindingFailureExitCode(lastError));
}

HMODULE LoadSystemLibrary(const char* library, const char* function) {
  for (const LoadedLibrary& loaded : LoadedLibraries()) {
    if (SameLibrary(loaded.name, library)) return loaded.module;
  }
  const std::string path = SystemLibraryPath(SystemDirectory(), library);
  // With a full path, the library's own dependencies are looked for in its
  // folder (the system directory) before anywhere else.
  HMODULE module =
      path.empty() ? nullptr : LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    const DWORD error = path.empty() ? ERROR_MOD_NOT_FOUND : GetLastError();
    EndOnBindingFailure(BindingFailure::LibraryMissing, library, function, error);
  }
  LoadedLibraries().push_back(LoadedLibrary{library, module});
  return module;
}

void* SystemFunction(const char* library, const char* function) {
  HMODULE module = LoadSystemLibrary(library, function);
  FARPROC address = GetProcAddress(module, function);
  if (address == nullptr) {
    EndOnBindingFailure(BindingFailure::FunctionMissing, library, function, GetLastError());
  }
  return reinterpret_cast<void*>(address);
}

}  // namespace

void* BindFunction(const char* library, const char* function) {
  if (void* replacement = ReplacementFor(function)) return replacement;
  return SystemFunction(library, function);
}

void FreeBoundLibraries() {
  for (const LoadedLibrary& loaded : LoadedLibraries()) FreeLibrary(loaded.module);
  LoadedLibraries().clear();
  ++Generation();
}

unsigned BindingGeneration() { return Generation(); }

void* ReplaceBoundFunction(const char* library, const char* function, void* replacement) {
  void* system = SystemFunction(library, function);
  bool replaced = false;
  for (Replacement& earlier : Replacements()) {
    if (earlier.function != function) continue;
    earlier.address = replacement;
    replaced = true;
  }
  if (!replaced) Replacements().push_back(Replacement{function, replacement});
  ++Generation();
  return system;
}

void RestoreBoundFunctions() {
  Replacements().clear();
  ++Generation();
}
