// The suite's stand-in opener as the shell's handler of web addresses, for
// as long as the owner lives: what it was asked to open, and which process
// started it.
#pragma once

#include <string>

#include "paths.h"
#include "wine_settings.h"

class StandinOpener {
 public:
  StandinOpener();
  StandinOpener(const StandinOpener&) = delete;
  StandinOpener& operator=(const StandinOpener&) = delete;

  bool Made() const { return handler_.Made(); }
  // True once something was opened, false when nothing was within the time.
  // After the first opening it waits a second more, so that a second
  // opening, had there been one, is in the log too.
  bool WaitForAnOpening(unsigned timeoutMs = 20000) const;
  // The addresses, and the starters' executable names, a line each.
  std::string Opened() const;
  std::string StartedBy() const;

 private:
  TempFolder folder_;
  std::string log_ = folder_.File("opened.txt");
  ScopedWebAddressHandler handler_;
};

