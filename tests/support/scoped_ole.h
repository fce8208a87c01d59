// OLE on the test's thread for as long as the owner lives, as the program's
// start-up has it on its own: the banner of a program that runs as
// administrator reaches the desktop's shell through COM.
#pragma once

#include <windows.h>
#include <ole2.h>

class ScopedOle {
 public:
  ScopedOle() : initialized_(SUCCEEDED(OleInitialize(nullptr))) {}
  ~ScopedOle() {
    if (initialized_) OleUninitialize();
  }
  ScopedOle(const ScopedOle&) = delete;
  ScopedOle& operator=(const ScopedOle&) = delete;

 private:
  bool initialized_;
};
