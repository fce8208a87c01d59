// The suite's stand-in opener as the shell's handler of web addresses, for
// as long as the owner lives: what it was asked to open, and which process
// started it.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>

#include "paths.h"
#include "wine_settings.h"

class StandinOpener {
 public:
  StandinOpener();
  StandinOpener(const StandinOpener&) = delete;
  StandinOpener& operator=(const StandinOpener&) = delete;

  bool Made() const { return handler_.Made(); }
  // Once something was opened: a time for a second opener too, had anything
  // opened one.
  bool WaitForAnOpening(unsigned timeoutMs = 20000) const;
  // The addresses, and the starters' executable names, a line each.
  std::string Opened() const;
  std::string StartedBy() const;

 private:
  TempFolder folder_;
  std::string log_ = folder_.File("opened.txt");
  ScopedWebAddressHandler handler_;
};

// OLE on the test's thread for as long as the owner lives, as the program's
// start-up has it on its own: the banner of a program that runs as
// administrator reaches the desktop's shell through COM.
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
