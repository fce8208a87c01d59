// A hook of a fixture library of the test's, set on the thread of a program
// started suspended, before it runs; unhooked, and the library freed, when
// it goes.
#pragma once

#include <windows.h>

#include "paths.h"

class FixtureHook {
 public:
  FixtureHook(const char* library, const char* function, int type, DWORD threadId)
      : library_(LoadLibraryA((FixtureFolder() + library).c_str())) {
    if (library_ == nullptr) return;
    auto procedure = reinterpret_cast<HOOKPROC>(
        reinterpret_cast<void*>(GetProcAddress(library_, function)));
    if (procedure != nullptr) hook_ = SetWindowsHookExA(type, procedure, library_, threadId);
  }
  ~FixtureHook() {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
    if (library_ != nullptr) FreeLibrary(library_);
  }
  FixtureHook(const FixtureHook&) = delete;
  FixtureHook& operator=(const FixtureHook&) = delete;

  bool Set() const { return hook_ != nullptr; }

 private:
  HMODULE library_;
  HHOOK hook_ = nullptr;
};
